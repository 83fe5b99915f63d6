// Ostrilo: the maintenance console. No argument opens the window; "ATUALIZAR" runs the
// unattended update; any other first argument ends at once.
#include "console/Functions.Procedures.h"
#include "console/Ostrilo.Entry.h"
#include "console/udtmMain.h"
#include "console/ufrmMain.h"
#include "foundation/udtmConexao.h"
#include "platform/MessageBox.h"

#include <QApplication>

int main(int argc, char** argv) {
  return OstriloEntry::Executar(argc, argv, [](int& aArgc, char** aArgv) {
    QApplication app(aArgc, aArgv);
    QApplication::setApplicationName(QStringLiteral("Ostrilo"));
    platform::SetMessageBoxProvider(FunctionsProcedures::NovoProvedorMessageBox());
    // Created in this order: the connection data module, the empty data module, the window.
    TdtmConexao dtmConexao;
    TdtmMain dtmMain;
    TfrmMain frmMain;
    frmMain.FUserBanco.clear();
    frmMain.show();
    const int code = app.exec();
    platform::SetMessageBoxProvider(nullptr);
    return code;
  });
}
