#pragma once
// The movement log: one block of time-stamped lines per entry, appended to
// <temp folder>/Movimentacao/<base>_MsgMov[_<class>].txt, and for entries of kind "Erro" also to
// the same name with "_Erro" before ".txt". One attempt per block; a block that cannot be
// written is dropped silently.
#include <QString>
#include <QStringList>
#include <memory>

class iMsgMovTxt {
public:
  virtual ~iMsgMovTxt() = default;
  virtual iMsgMovTxt& SetTipoMsgAlerta() = 0;
  virtual iMsgMovTxt& SetTipoMsgErro() = 0;
  virtual iMsgMovTxt& SetTipoMsgInformacao() = 0;
  virtual iMsgMovTxt& SetTipoMsgMovimentacao() = 0;
  virtual iMsgMovTxt& SetFileName(const QString& aValue) = 0;
  virtual iMsgMovTxt& SetClassName(const QString& aValue) = 0;
  virtual iMsgMovTxt& SetMetodo(const QString& aValue) = 0;
  virtual iMsgMovTxt& SetUserName(const QString& aValue) = 0;
  virtual iMsgMovTxt& SetSeperador(bool aValue) = 0;
  virtual iMsgMovTxt& SetAddMensagem(const QString& aValue) = 0;
  virtual iMsgMovTxt& SetAddMensagens(const QStringList& aValue) = 0;
  // True when the block reached the log file (and the error file for "Erro"); never raises.
  virtual bool Executar() = 0;
};

class TFunctionsMsgMovTxt final : public iMsgMovTxt {
public:
  static std::shared_ptr<iMsgMovTxt> New();
  TFunctionsMsgMovTxt() = default;

  iMsgMovTxt& SetTipoMsgAlerta() override;
  iMsgMovTxt& SetTipoMsgErro() override;
  iMsgMovTxt& SetTipoMsgInformacao() override;
  iMsgMovTxt& SetTipoMsgMovimentacao() override;
  iMsgMovTxt& SetFileName(const QString& aValue) override;
  iMsgMovTxt& SetClassName(const QString& aValue) override;
  iMsgMovTxt& SetMetodo(const QString& aValue) override;
  iMsgMovTxt& SetUserName(const QString& aValue) override;
  iMsgMovTxt& SetSeperador(bool aValue) override;
  iMsgMovTxt& SetAddMensagem(const QString& aValue) override;
  iMsgMovTxt& SetAddMensagens(const QStringList& aValue) override;
  bool Executar() override;

  // The folder the logs go to: <Paths::TempFolder()>/Movimentacao.
  static QString Pasta();

private:
  QString FTipoMsg;
  QString FFileName;
  QString FClassName = QStringLiteral("Empty");
  QString FMetodo = QStringLiteral("Empty");
  QString FUserName = QStringLiteral("Empty");
  bool FSeperador = true;
  QStringList FListaMensagens;
  QString FClassNameTemp;
  QStringList FMovTemp;  // kept across runs: a second Executar writes the first block again
};
