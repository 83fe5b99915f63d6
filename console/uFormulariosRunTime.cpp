/*
 * Builds two modal dialogs at run time and turns what the user left in them into a plain return
 * value. Each public method takes a frame from NovoForm, fills it with widgets and passes it to
 * Mostrar, which runs the hook and then blocks until the dialog closes. The selection buttons
 * reach the list through object names, so the names given while building and those looked up in
 * SelecionarClick must stay equal. The hook is one per process and is shared by all instances.
 */
#include "console/uFormulariosRunTime.h"

#include "foundation/Routine.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kClassName = QStringLiteral("TFormulariosRunTime");

// The function-local static is constructed on first use, and the returned reference lets SetOnShow
// replace the same hook that Mostrar reads.
std::function<void(QDialog*)>& onShow() {
  static std::function<void(QDialog*)> hook;
  return hook;
}

// The shared frame: no owner, system menu only, centred on the main window; Escape closes.
std::unique_ptr<QDialog> NovoForm(int aWidth, int aHeight, const QString& aCaption) {
  auto form = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint);
  form->setWindowTitle(aCaption);
  form->resize(aWidth, aHeight);
  // The size must be set before this line, because the offset is half the form's own rectangle. A
  // 600x400 form over a 1440x837 window at 0,0 goes to 719-299, 418-199, that is 420,219. Without
  // an active window the position is left to the window system.
  if (QWidget* main = QApplication::activeWindow()) form->move(main->geometry().center() - form->rect().center());
  return form;
}

// The hook runs before exec, while the dialog is not yet in its modal loop, so a hook that wants
// to act on the running dialog has to queue that work.
int Mostrar(QDialog& aForm) {
  if (onShow()) onShow()(&aForm);
  return aForm.exec();
}

// The four selection buttons share one handler, chosen by the button's name.
void SelecionarClick(QObject* aSender) {
  // The position in this list is the case number of the switch below, for example btnSelInverter
  // is 2. Reordering one without the other changes what the buttons do.
  static const QStringList names{QStringLiteral("btnSelLimpar"), QStringLiteral("btnSelTodos"),
                                 QStringLiteral("btnSelInverter"), QStringLiteral("btnSelTeorPJe")};
  const int which = names.indexOf(aSender->objectName());
  if (which < 0) return;
  // The button's parent is the button bar, so the loop climbs until it reaches the widget that is
  // a window, which is the dialog holding the list.
  auto* form = qobject_cast<QWidget*>(aSender->parent());
  while (form && !form->isWindow()) form = form->parentWidget();
  if (!form) return;
  auto* lista = form->findChild<QListWidget*>(QStringLiteral("CheckListBoxTipos"));
  if (!lista) return;
  static const QStringList teor{QStringLiteral("solicitarintimacaoaguardandoteorpje"),
                                QStringLiteral("solicitarcitacaoaguardandoteorpje"),
                                QStringLiteral("solicitaroutroaguardandoteorpje")};
  for (int i = 0; i < lista->count(); ++i) {
    QListWidgetItem* item = lista->item(i);
    switch (which) {
      case 0: item->setCheckState(Qt::Unchecked); break;
      case 1: item->setCheckState(Qt::Checked); break;
      case 2: item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); break;
      // This replaces the selection instead of adding to it: the three listed keys end up ticked
      // and every other key is unticked. The texts must match the entries of ChavesSolicitacoes
      // exactly.
      case 3: item->setCheckState(teor.contains(item->text()) ? Qt::Checked : Qt::Unchecked); break;
    }
  }
}

}  // namespace

std::shared_ptr<iFormulariosRunTime> TFormulariosRunTime::New(const QString& aUser) {
  return std::make_shared<TFormulariosRunTime>(aUser);
}

// An empty function removes the hook, since Mostrar tests it before the call.
void TFormulariosRunTime::SetOnShow(std::function<void(QDialog*)> aHook) { onShow() = std::move(aHook); }

const QStringList& TFormulariosRunTime::ChavesSolicitacoes() {
  // The order here is the order of the rows on screen and therefore the order of the keys in the
  // joined result.
  static const QStringList keys{
      QStringLiteral("solicitalistaintimacoesaguardandociencia"),
      QStringLiteral("solicitalistaintimacaoautoconfirmada"),
      QStringLiteral("solicitalistaintimacoesrecebidas"),
      QStringLiteral("solicitarintimacaoaguardandocienciaato"),
      QStringLiteral("solicitarintimacaoaguardandoteor"),
      QStringLiteral("confirmacaoleituraintimacaoautoconfirmado"),
      QStringLiteral("solicitalistacitacoesaguardandociencia"),
      QStringLiteral("solicitalistacitacoesautoconfirmada"),
      QStringLiteral("solicitalistacitacoesrecebidas"),
      QStringLiteral("solicitarcitacaoaguardandocienciaato"),
      QStringLiteral("solicitarcitacaoaguardandoteor"),
      QStringLiteral("confirmacaoleituracitacaoautoconfirmado"),
      QStringLiteral("consultaravisospendentespje"),
      QStringLiteral("solicitarintimacaoaguardandocienciaatopje"),
      QStringLiteral("solicitarintimacaoaguardandoteorpje"),
      QStringLiteral("solicitarcitacaoaguardandocienciaatopje"),
      QStringLiteral("solicitarcitacaoaguardandoteorpje"),
      QStringLiteral("solicitaroutroaguardandocienciaatopje"),
      QStringLiteral("solicitaroutroaguardandoteorpje"),
      QStringLiteral("consultarprocessopje"),
  };
  return keys;
}

bool TFormulariosRunTime::FormMemo(const QString& aTexto, const QString& Caption) {
  return RunGuarded(kClassName, QStringLiteral("FormMemo"), [&] {
    auto form = NovoForm(600, 400, Caption.isEmpty() ? QStringLiteral("Mensagens") : Caption);
    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit(form.get());
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The replacement works on a copy because replace changes the string in place and aTexto is
    // const.
    memo->setPlainText(QString(aTexto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    layout->addWidget(memo);
    Mostrar(*form);
    // The dialog's result code is not looked at, so closing it in whatever way still counts as
    // shown.
    return true;
  }, &FMsg);
}

QString TFormulariosRunTime::FormServicosIntercomunicacoes() {
  return RunGuarded(kClassName, QStringLiteral("FormServicosIntercomunicacoes"), [&] {
    auto form = NovoForm(600, 430, QStringLiteral("Tipo(s) de Solicitação(ões)"));
    auto* layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* lista = new QListWidget(form.get());
    lista->setObjectName(QStringLiteral("CheckListBoxTipos"));
    QFont font = form->font();
    font.setPointSizeF(font.pointSizeF() + 2);
    lista->setFont(font);
    for (const QString& key : ChavesSolicitacoes()) {
      // Passing the list as parent already inserts the item, so no addItem call follows.
      auto* item = new QListWidgetItem(key, lista);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // Every key starts ticked, so closing the dialog untouched returns the full list.
      item->setCheckState(Qt::Checked);
    }
    layout->addWidget(lista, 1);

    auto* barra = new QWidget(form.get());
    barra->setFixedHeight(32);
    auto* botoes = new QHBoxLayout(barra);
    botoes->setContentsMargins(0, 0, 0, 0);
    auto botao = [&](const char* aName, const QString& aCaption) {
      auto* b = new QPushButton(aCaption, barra);
      b->setObjectName(QLatin1String(aName));
      b->setFixedWidth(80);
      // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
      // press one of them.
      b->setAutoDefault(false);
      botoes->addWidget(b);
      return b;
    };
    for (auto [name, caption] : {std::pair{"btnSelTodos", "Todos"}, std::pair{"btnSelLimpar", "Limpar"},
                                 std::pair{"btnSelInverter", "Inverter"}, std::pair{"btnSelTeorPJe", "Teor PJe"}}) {
      QPushButton* b = botao(name, QString::fromUtf8(caption));
      // The button is also the context object, so the connection ends together with it.
      QObject::connect(b, &QPushButton::clicked, b, [b] { SelecionarClick(b); });
    }
    botoes->addStretch(1);
    QPushButton* fechar = botao("btnFechar", QStringLiteral("Fechar"));
    QObject::connect(fechar, &QPushButton::clicked, form.get(), &QDialog::close);
    layout->addWidget(barra);

    Mostrar(*form);

    // The list still exists here because form owns it until the lambda returns. Fechar, Escape and
    // the window's close button all lead to this point, so there is no cancel that discards the
    // ticks. Two ticked keys a and b give "a;b", and none gives an empty string.
    QStringList chaves;
    for (int i = 0; i < lista->count(); ++i)
      if (lista->item(i)->checkState() == Qt::Checked) chaves << lista->item(i)->text().trimmed();
    return chaves.join(QLatin1Char(';'));
  }, &FMsg);
}
