/*
 * Asks for a user and password and leaves the outcome in FSenhaCorreta and FUserBanco, which the
 * caller reads after exec returns. The first show event loads the active users into FmtbUsuarios
 * and fills the combo box in the same order, so a combo row is also an index into that vector.
 * Confirming, by button or by Enter in the password field, restores the stored password, compares
 * it with the typed one and accepts the dialog on a match. A one-second timer keeps the Caps Lock
 * label current through a replaceable reader.
 */
#include "console/ufrmLoginUserBanco.h"

#include "console/Functions.Procedures.h"
#include "foundation/Conexao.Quarnel.FireDac.h"
#include "foundation/Functions.FuncProc.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/Error.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kClassName = QStringLiteral("TfrmLoginUserBanco");

// The reader is shared by the whole process and starts as one that answers false, so it can be
// called without a test for empty.
TfrmLoginUserBanco::TCapsLockReader& capsLockReader() {
  static TfrmLoginUserBanco::TCapsLockReader reader = [] { return false; };
  return reader;
}

}  // namespace

void TfrmLoginUserBanco::SetCapsLockReader(TCapsLockReader aReader) {
  // An empty function is swapped for the "off" reader, because calling an empty std::function
  // throws and the timer calls the reader every second.
  capsLockReader() = aReader ? std::move(aReader) : TCapsLockReader([] { return false; });
}

TfrmLoginUserBanco::TfrmLoginUserBanco(QWidget* aParent) : QDialog(aParent) {
  setObjectName(QStringLiteral("frmLoginUserBanco"));
  setWindowTitle(QStringLiteral("Login"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(362, 120);

  auto* grid = new QGridLayout(this);
  lblUsuario = new QLabel(QStringLiteral("Usuário"), this);
  lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
  DBLookupComboBoxUsuario = new QComboBox(this);
  DBLookupComboBoxUsuario->setObjectName(QStringLiteral("DBLookupComboBoxUsuario"));
  DBLookupComboBoxUsuario->setFixedWidth(236);
  lblSenha = new QLabel(QStringLiteral("Senha"), this);
  lblSenha->setObjectName(QStringLiteral("lblSenha"));
  lblCapslock = new QLabel(this);
  lblCapslock->setObjectName(QStringLiteral("lblCapslock"));
  edtSenha = new QLineEdit(this);
  edtSenha->setObjectName(QStringLiteral("edtSenha"));
  edtSenha->setFixedWidth(236);
  edtSenha->setEchoMode(QLineEdit::Password);
  edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
  // Enter is handled in eventFilter; with auto-default left on, the dialog could press this button
  // by itself when Enter is hit elsewhere.
  btnConfirmar->setAutoDefault(false);
  lblSenhaErrada = new QLabel(this);
  lblSenhaErrada->setObjectName(QStringLiteral("lblSenhaErrada"));
  lblSenhaErrada->setAlignment(Qt::AlignCenter);
  QFont bold = lblSenhaErrada->font();
  bold.setBold(true);
  lblSenhaErrada->setFont(bold);

  grid->addWidget(lblUsuario, 0, 0, 1, 2);
  grid->addWidget(DBLookupComboBoxUsuario, 1, 0, 1, 2);
  grid->addWidget(lblSenha, 2, 0);
  grid->addWidget(lblCapslock, 2, 1);
  grid->addWidget(edtSenha, 3, 0, 1, 2);
  grid->addWidget(btnConfirmar, 3, 2);
  grid->addWidget(lblSenhaErrada, 4, 0, 1, 3);
  setTabOrder(DBLookupComboBoxUsuario, edtSenha);
  setTabOrder(edtSenha, btnConfirmar);

  // With the dialog as filter, eventFilter sees the keys of these two widgets before they do.
  DBLookupComboBoxUsuario->installEventFilter(this);
  edtSenha->installEventFilter(this);
  connect(btnConfirmar, &QPushButton::clicked, this, [this] {
    // Exceptions are turned into a message here because they must not travel out of a slot into
    // Qt's event loop.
    try {
      btnConfirmarClick();
    } catch (const std::exception& e) {
      FunctionsProcedures::MsgErroPlataforma(platform::errorText(e));
    }
  });

  TimerCapslock = new QTimer(this);
  TimerCapslock->setObjectName(QStringLiteral("TimerCapslock"));
  // The label can lag behind the key by up to this interval.
  TimerCapslock->setInterval(1000);
  connect(TimerCapslock, &QTimer::timeout, this, [this] { TimerCapslockTimer(); });

  // Creation.
  FSenhaCorreta = false;
  lblSenhaErrada->clear();
  lblCapslock->clear();
  TimerCapslock->start();
}

TfrmLoginUserBanco::~TfrmLoginUserBanco() {
  FmtbUsuarios.clear();
  // Nothing of the typed password stays behind in the widget.
  edtSenha->clear();
}

void TfrmLoginUserBanco::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  if (FBuscou) return;
  // Set before the load, so a failed load is not repeated when the dialog receives another show
  // event.
  FBuscou = true;
  try {
    BuscarUsuarios();
  } catch (const std::exception& e) {
    FunctionsProcedures::MsgErroPlataforma(platform::errorText(e));
  }
  edtSenha->setFocus();
}

void TfrmLoginUserBanco::BuscarUsuarios() {
  RunGuarded(kClassName, QStringLiteral("BuscarUsuarios"), [&] {
    // The combo box and the vector are emptied together because their rows have to correspond one
    // to one.
    DBLookupComboBoxUsuario->clear();
    FmtbUsuarios.clear();
    // Stand-in for BancosDados (SetQuarnel, LocDataSet) of a routine factory for an empty
    // user, until that routine is built: the same SELECT with the privileged account.
    std::shared_ptr<db::Connection> connection;
    TConexaoQuarnelFireDac::New(QString())->SetSecaoKelvar().Executar(connection);
    db::Transaction transaction(connection.get());
    transaction.start();
    db::Query query(connection.get(), &transaction);
    query.setSql(QStringLiteral("SELECT US.CODIGO, US.USERNAME, US.USER_BANCO, US.SENHA FROM USUARIOS US "
                                "WHERE US.ATIVO = :ATIVO ORDER BY US.USERNAME"));
    query.paramByName(QStringLiteral("ATIVO")).setAsInteger(1);
    query.open();
    while (!query.eof()) {
      TUsuario u;
      u.Codigo = query.fieldByName(QStringLiteral("CODIGO")).asInteger();
      u.UserName = query.fieldByName(QStringLiteral("USERNAME")).asString();
      u.UserBanco = query.fieldByName(QStringLiteral("USER_BANCO")).asString();
      u.Senha = query.fieldByName(QStringLiteral("SENHA")).asString();
      FmtbUsuarios.append(u);
      query.next();
    }
    query.close();
    // The transaction only read, so it is ended by rollback; the rows have already been copied
    // into FmtbUsuarios and the connection can be dropped.
    transaction.rollback();
    connection->disconnect();
    // Items are added in vector order, which is what lets btnConfirmarClick use the current index
    // as a position in FmtbUsuarios. The combo box must therefore not be sorted or filtered on its
    // own.
    for (const TUsuario& u : FmtbUsuarios) DBLookupComboBoxUsuario->addItem(u.UserName, u.Codigo);
    if (!FmtbUsuarios.isEmpty()) DBLookupComboBoxUsuario->setCurrentIndex(0);
  }, &FMsg);
}

// The loop runs over the longer text without leaving early and collects every difference in diff.
// A missing character counts as 0: for "ab" and "abc" the lengths already give 2 xor 3 = 1, and
// the last step adds the code of "c". Two empty texts are equal, so the caller has to reject empty
// passwords itself.
bool TfrmLoginUserBanco::SenhasIguais(const QString& aDigitada, const QString& aRestaurada) {
  const qsizetype a = aDigitada.size();
  const qsizetype b = aRestaurada.size();
  const qsizetype n = std::max(a, b);
  unsigned diff = unsigned(a ^ b);
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned x = i < a ? aDigitada.at(i).unicode() : 0u;
    const unsigned y = i < b ? aRestaurada.at(i).unicode() : 0u;
    diff |= x ^ y;
  }
  return diff == 0;
}

void TfrmLoginUserBanco::btnConfirmarClick() {
  // Emptied first, so that a failed attempt leaves no user name from an earlier one.
  FUserBanco.clear();
  const int row = DBLookupComboBoxUsuario->currentIndex();
  // currentIndex is -1 when nothing is selected, which includes an empty user list.
  if (row < 0 || row >= FmtbUsuarios.size()) {
    lblSenhaErrada->setText(QStringLiteral("Informe o Usuário."));
    return;
  }
  const TUsuario& usuario = FmtbUsuarios.at(row);
  const QString restaurada = TFunctionsFuncProc::New(QString())->Crypt(QStringLiteral("D"), usuario.Senha);
  const QString digitada = edtSenha->text();
  const bool iguais = SenhasIguais(digitada, restaurada);
  // Trim serves only the test for emptiness, so blank passwords are refused on either side. The
  // comparison itself uses the untrimmed texts, and a leading or trailing space matters.
  if (!SysUtils::Trim(digitada).isEmpty() && !SysUtils::Trim(restaurada).isEmpty() && iguais) {
    // The result fields are filled before accept, because accept ends the modal run and the caller
    // reads them next.
    FSenhaCorreta = true;
    FUserBanco = usuario.UserBanco;
    edtSenha->clear();
    accept();
    return;
  }
  // The dialog stays open for another try; FSenhaCorreta is still false.
  lblSenhaErrada->setText(QStringLiteral("Senha Errada."));
  edtSenha->clear();
}

void TfrmLoginUserBanco::TimerCapslockTimer() {
  // The first pair of parentheses fetches the reader and the second runs it.
  lblCapslock->setText(capsLockReader()() ? QStringLiteral("Caps Lock ON") : QString());
}

bool TfrmLoginUserBanco::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // The error text goes away when the user returns to the password field. After a wrong password
  // entered with Enter the focus has not moved, so the message stays readable.
  if (aEvent->type() == QEvent::FocusIn && aWatched == edtSenha) lblSenhaErrada->clear();
  if (aEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (aWatched == DBLookupComboBoxUsuario) {
        if (edtSenha->isEnabled() && edtSenha->isVisible()) edtSenha->setFocus();
        // Returning true consumes the key, so neither the combo box nor the dialog's own Enter
        // handling sees it.
        return true;
      }
      if (aWatched == edtSenha) {
        try {
          btnConfirmarClick();
        } catch (const std::exception& e) {
          FunctionsProcedures::MsgErroPlataforma(platform::errorText(e));
        }
        return true;
      }
    }
  }
  // All other events continue unchanged to the base class and then to the watched widget.
  return QDialog::eventFilter(aWatched, aEvent);
}
