#pragma once
// General procedures: message boxes by message kind, the service-message log, the password
// scrambler, executable versions, running processes, folder copy/removal/rename, IP addresses,
// the user name, digit and accent clean-up and files on the clipboard. Keeps no state.
#include "foundation/Model.Events.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class iFunctionsFuncProc {
public:
  virtual ~iFunctionsFuncProc() = default;
  virtual void CopyFilesToClipboard(const QString& aListaArquivosInput) = 0;
  virtual QString Crypt(const QString& Action, const QString& Src) = 0;
  virtual bool EvMsgApp(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aUser) = 0;
  virtual bool EvMsgSvc(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aClassName, const QString& aUser) = 0;
  virtual int ExecutavelEmExecucaoQtdExecNane(const QString& aExecNane) = 0;
  virtual int ExecutavelEmExecucaoQtdExePathFileName01(const QString& aExePathFileName) = 0;
  virtual int ExecutavelEmExecucaoQtdExePathFileName02(const QString& aExePathFileName) = 0;
  virtual QString FormatarNumeroVersao(const QString& aValue) = 0;
  virtual QString GetIPLocal() = 0;
  virtual QString GetIPExterno() = 0;
  virtual QString GetUserSession() = 0;
  virtual QString GetVersaoArquivo(const QString& aArquivo) = 0;
  virtual QString MontaMovimentacao(const QString& aMsg, const QString& aSeparador) = 0;
  virtual QString PastaCopiarPara(const QString& aPastaOrigem, const QString& aPastaDestino) = 0;
  virtual QString PastaRemover(const QString& aPasta) = 0;
  virtual QString PastaRenomear(const QString& aPastaNameOld, const QString& aPastaNameNew) = 0;
  virtual QString RemoveAcentos(const QString& aValue) = 0;
  virtual int SomenteNumerosInt(const QString& aValue) = 0;
  virtual QString SomenteNumerosStr(const QString& aValue) = 0;
  virtual QString VersaoArquivo(const QString& aArquivo) = 0;
  virtual int KillProcess(quint32 aProcessId) = 0;
  virtual bool KillProcessService(quint32 aProcessId) = 0;
  virtual void MsgAlerta(const QString& aMsg, const QString& aUser) = 0;
  virtual void MsgErro(const QString& aMsg, const QString& aUser) = 0;
  virtual void MsgInformacao(const QString& aMsg, const QString& aUser) = 0;
  virtual bool MsgConfirmacao(const QString& aMsg, const QString& aUser) = 0;
};

class TFunctionsFuncProc final : public iFunctionsFuncProc {
public:
  static std::shared_ptr<iFunctionsFuncProc> New(const QString& aUser);
  explicit TFunctionsFuncProc(const QString& aUser) : FUser(aUser) {}

  void CopyFilesToClipboard(const QString& aListaArquivosInput) override;
  // Upper-cased action, 50 ms per character while scrambling (Clock::Sleep).
  QString Crypt(const QString& Action, const QString& Src) override;
  bool EvMsgApp(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aUser) override;
  // Appends to <program folder>/MSGsMOVs/<executable>_MsgSvc<aClassName>.txt; raises the
  // input/output error. Returns false.
  bool EvMsgSvc(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aClassName, const QString& aUser) override;
  int ExecutavelEmExecucaoQtdExecNane(const QString& aExecNane) override;
  // A process of that name whose path cannot be read raises the lookup's error.
  int ExecutavelEmExecucaoQtdExePathFileName01(const QString& aExePathFileName) override;
  // Such a process is not counted.
  int ExecutavelEmExecucaoQtdExePathFileName02(const QString& aExePathFileName) override;
  QString FormatarNumeroVersao(const QString& aValue) override;
  QString GetIPLocal() override;
  // Fetches the page of the setting "public_ip_url"; empty when the page lacks a marker.
  QString GetIPExterno() override;
  QString GetUserSession() override;
  QString GetVersaoArquivo(const QString& aArquivo) override;
  QString MontaMovimentacao(const QString& aMsg, const QString& aSeparador) override;
  QString PastaCopiarPara(const QString& aPastaOrigem, const QString& aPastaDestino) override;
  // Only work folders may go: folders inside <program folder>/Ostrilo or inside the suite's
  // temporary folder (Paths::TempFolder()). An empty path, the root, the program folder (or
  // any folder that holds it) and everything else are refused with the error text.
  QString PastaRemover(const QString& aPasta) override;
  QString PastaRenomear(const QString& aPastaNameOld, const QString& aPastaNameNew) override;
  QString RemoveAcentos(const QString& aValue) override;
  int SomenteNumerosInt(const QString& aValue) override;
  QString SomenteNumerosStr(const QString& aValue) override;
  QString VersaoArquivo(const QString& aArquivo) override;
  // 0 ends the program itself at once with exit code 0 (the call does not return).
  int KillProcess(quint32 aProcessId) override;
  bool KillProcessService(quint32 aProcessId) override;
  void MsgAlerta(const QString& aMsg, const QString& aUser) override;
  void MsgErro(const QString& aMsg, const QString& aUser) override;
  void MsgInformacao(const QString& aMsg, const QString& aUser) override;
  bool MsgConfirmacao(const QString& aMsg, const QString& aUser) override;

  // Full executable path of a process; raises when it cannot be read.
  QString GetFileNameByProcessID(quint32 AProcessID);

  // The text between the two markers of the cleaned public-IP page; empty when one is missing.
  static QString ExtrairIPExterno(const QString& aPagina);

private:
  QString FUser;
};
