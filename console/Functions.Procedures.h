#pragma once
// Message boxes, memo lines and small lookups shared by the window's handlers.
#include "foundation/Model.Events.h"
#include "platform/MessageBox.h"

#include <QString>
#include <memory>

class QPlainTextEdit;
class QTableView;

namespace FunctionsProcedures {

// Title of the application as message boxes show it ("**Ostrilo**").
inline const QString kApplicationTitle = QStringLiteral("Ostrilo");

// The window's message boxes (QMessageBox), to be set as the platform's provider; every box
// of the console and of the layers below goes through the provider that is set.
std::shared_ptr<platform::MessageBoxProvider> NovoProvedorMessageBox();

// "**" + title + "**" + CR LF + CR LF + aMsg.
QString MsgBoxText(const QString& aMsg);

// TEvMsg for routines: tpAlerta, tpErro, tpInformacao show their box (False); tpQuestion asks
// Yes/No with the caption "Atenção - Usuário " and returns True for Yes.
bool MsgTipo(TTipoMsg aTipoMsg, const QString& aMsg);
void MsgAlerta(const QString& aMsg, const QString& aUser);
void MsgErro(const QString& aMsg, const QString& aUser);
void MsgInformacao(const QString& aMsg, const QString& aUser);
// The platform's own error box for an error no handler caught (text alone).
void MsgErroPlataforma(const QString& aMsg);

// File version "major.minor.release.build"; empty when the file carries none.
QString VersaoArquivo(const QString& aFileName);

// Column of the grid bound to the field (name compared ignoring case); -1 when none.
int DBGridColunaPorCampo(QTableView* aGrid, const QString& aFieldName);

void MemoAdd(QPlainTextEdit* aMemo, const QString& aText);
// "Data dd/mm/yyyy hh:nn:ss.zzz---> " + aText.
void MemoAddDataHora(QPlainTextEdit* aMemo, const QString& aText);
QString LinhaDataHora(const QString& aText);

}  // namespace FunctionsProcedures
