/*
 * Shows the console's message boxes, builds and appends memo lines, and finds a grid's column by
 * field name. The Msg functions add the caption and usually the title block, then call
 * platform::ShowMessageBox. TQMessageBoxProvider is the Qt end of that call and turns the pressed
 * button back into a platform answer; it serves these calls once it has been set as the platform's
 * provider.
 */
#include "console/Functions.Procedures.h"

#include "console/DataSetTableModel.h"
#include "foundation/Clock.h"
#include "foundation/SysUtils.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>

namespace FunctionsProcedures {

namespace {

class TQMessageBoxProvider final : public platform::MessageBoxProvider {
public:
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  // Modal: the static QMessageBox calls run their own event loop, so timers and other handlers can
  // run before this returns.
  platform::MessageAnswer Show(platform::MessageKind aKind, const QString& aCaption, const QString& aText,
                               platform::MessageButtons aButtons) override {
    QWidget* owner = QApplication::activeWindow();
    const auto buttons = aButtons == platform::MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                                       : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox::StandardButton pressed = QMessageBox::NoButton;
    switch (aKind) {
      case platform::MessageKind::Warning: pressed = QMessageBox::warning(owner, aCaption, aText, buttons); break;
      case platform::MessageKind::Error: pressed = QMessageBox::critical(owner, aCaption, aText, buttons); break;
      case platform::MessageKind::Information:
        pressed = QMessageBox::information(owner, aCaption, aText, buttons);
        break;
      case platform::MessageKind::Question: pressed = QMessageBox::question(owner, aCaption, aText, buttons); break;
    }
    // NoButton, the starting value of pressed, falls to the default and is reported as None.
    switch (pressed) {
      case QMessageBox::Ok: return platform::MessageAnswer::Ok;
      case QMessageBox::Yes: return platform::MessageAnswer::Yes;
      case QMessageBox::No: return platform::MessageAnswer::No;
      default: return platform::MessageAnswer::None;
    }
  }
};

void Show(platform::MessageKind aKind, const QString& aCaption, const QString& aMsg) {
  platform::ShowMessageBox(aKind, aCaption, MsgBoxText(aMsg), platform::MessageButtons::Ok);
}

QString Caption(const QString& aUser) { return QStringLiteral("ATENÇÃO - Usuário ") + aUser; }

}  // namespace

std::shared_ptr<platform::MessageBoxProvider> NovoProvedorMessageBox() {
  return std::make_shared<TQMessageBoxProvider>();
}

// MsgBoxText("Fim") gives **Ostrilo**, an empty line, then Fim.
QString MsgBoxText(const QString& aMsg) {
  return QStringLiteral("**") + kApplicationTitle + QStringLiteral("**") + SysUtils::CRLF + SysUtils::CRLF + aMsg;
}

bool MsgTipo(TTipoMsg aTipoMsg, const QString& aMsg) {
  switch (aTipoMsg) {
    case tpAlerta:
      // No user is known here, so the caption ends right after "Usuário ".
      MsgAlerta(aMsg, {});
      return false;
    case tpErro:
      MsgErro(aMsg, {});
      return false;
    case tpInformacao:
      MsgInformacao(aMsg, {});
      return false;
    case tpQuestion:
      // Only Yes gives true; No and None both count as a refusal.
      return platform::ShowMessageBox(platform::MessageKind::Question, QStringLiteral("Atenção - Usuário "),
                                      MsgBoxText(aMsg), platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
  }
  return false;
}

void MsgAlerta(const QString& aMsg, const QString& aUser) { Show(platform::MessageKind::Warning, Caption(aUser), aMsg); }
void MsgErro(const QString& aMsg, const QString& aUser) { Show(platform::MessageKind::Error, Caption(aUser), aMsg); }
void MsgInformacao(const QString& aMsg, const QString& aUser) {
  Show(platform::MessageKind::Information, Caption(aUser), aMsg);
}

void MsgErroPlataforma(const QString& aMsg) {
  platform::ShowMessageBox(platform::MessageKind::Error, kApplicationTitle, aMsg, platform::MessageButtons::Ok);
}

QString VersaoArquivo(const QString& aFileName) {
  // Executables of this platform carry no version resource.
  Q_UNUSED(aFileName);
  return {};
}

int DBGridColunaPorCampo(QTableView* aGrid, const QString& aFieldName) {
  if (!aGrid) return -1;
  auto* model = qobject_cast<DataSetTableModel*>(aGrid->model());
  if (!model) return -1;
  const auto& columns = model->columns();
  for (int i = 0; i < columns.size(); ++i) {
    // Columns with no field behind them are passed over even if their name matches. The first
    // match wins, and the index is the model's, so it stays valid when the user drags columns
    // around.
    if (!model->fieldAt(i)) continue;
    if (SysUtils::SameText(columns.at(i).fieldName, aFieldName)) return i;
  }
  return -1;
}

void MemoAdd(QPlainTextEdit* aMemo, const QString& aText) {
  if (!aMemo) return;
  QString text = aText;
  // CR LF must go first: replacing lone CRs first would turn "a CR LF b" into two line breaks
  // instead of one.
  text.replace(SysUtils::CRLF, SysUtils::LF).replace(SysUtils::CR, SysUtils::LF);
  aMemo->appendPlainText(text);
}

QString LinhaDataHora(const QString& aText) {
  // The clock is read once, so date and time belong to the same instant even around midnight.
  const QDateTime now = Clock::Now();
  return QStringLiteral("Data ") + SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy"), now) + QLatin1Char(' ') +
         SysUtils::FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), now) + QStringLiteral("---> ") + aText;
}

void MemoAddDataHora(QPlainTextEdit* aMemo, const QString& aText) { MemoAdd(aMemo, LinhaDataHora(aText)); }

}  // namespace FunctionsProcedures
