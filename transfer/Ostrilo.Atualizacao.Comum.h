#pragma once
// What the update routines share: the package naming rule, the fixed lists of services and
// executables, and the update-log steps (a new log object per line, the written block passed
// to the caller's movement callback).
#include "foundation/Model.Events.h"

#include <QString>
#include <functional>

namespace OstriloAtualizacao {

// Prefix of every update package name.
inline const QString kPrefixoArquivoZip = QStringLiteral("Atualizacao_Versao_");
// Services stopped before the first package and started at the end.
inline const QString kServicos = QStringLiteral("SERVICESKELLAN;SERVICEDROVAK;SERVICEMAIN");
// Executables ended before the packages replace them.
inline const QString kExecutaveis = QStringLiteral("Drovak.exe;Halvex.exe;Jastrel.exe;Gorvane.exe");

// "Atualizacao_Versao_" + the number padded with "0" to five digits + ".zip".
QString NomeArquivoZip(qint64 aNumero);

// The program folder file of that name.
QString LocalNoPrograma(const QString& aNomeArquivo);

// The running executable's file name + " Versão: " + its file version.
QString LinhaVersaoExecutavel();

// One line of the update log; the written block goes to aEv when set. Returns the block.
QString LogLinha(const TEvMemo& aEv, const QString& aTexto);
// A start separator of 116 aSeparador, then aTexto when not empty; the block goes to aEv.
QString LogCabecalho(const TEvMemo& aEv, const QString& aSeparador, const QString& aTexto);

// aTexto enclosed in double-quote characters.
QString Aspas(const QString& aTexto);

// After a failure of a run that stopped the services: starts them again, best effort; a
// failing start is logged ("Falha ao iniciar os Serviços: ...") and never hides the failure.
void IniciarServicosAposFalha(const std::function<void()>& aIniciar, const std::function<void(const QString&)>& aLog);

}  // namespace OstriloAtualizacao
