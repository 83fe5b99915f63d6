#pragma once
// The installation's version files: SKELLAN\VersaoLocal.ini (section VersaoLocal) and
// SKELLAN\VersaoFTP.ini (section VersaoFTP), key Numero, the number in dotted form
// (2132 is stored as 2.1.3.2).
#include "foundation/Routine.h"

#include <QString>
#include <memory>

// Result of the version-file readers (one of the console's shared types).
struct TResultOstriloVersaoIni {
  QString Msg;        // last failure of the object; empty after a successful read
  bool Erro = false;  // the read failed
  QString VersaoStr;  // Numero as stored; empty when the file or key is missing
  qint32 VersaoInt = 0;  // VersaoStr without its dots; 0 when missing or not a number
};

class iOstriloVersaoIni : public iRoutineEvents<iOstriloVersaoIni> {
public:
  // Writes the dotted form of aNumero and returns it.
  virtual QString VersaoFTPGravar(int aNumero) = 0;
  virtual TResultOstriloVersaoIni VersaoFTPLer() = 0;
  virtual QString VersaoLocalGravar(int aNumero) = 0;
  virtual TResultOstriloVersaoIni VersaoLocalLer() = 0;
};

class TOstriloVersaoIni final : public TRoutine<iOstriloVersaoIni> {
public:
  static std::shared_ptr<iOstriloVersaoIni> New(const QString& aUser);
  explicit TOstriloVersaoIni(const QString& aUser);

  QString VersaoFTPGravar(int aNumero) override;
  TResultOstriloVersaoIni VersaoFTPLer() override;
  QString VersaoLocalGravar(int aNumero) override;
  TResultOstriloVersaoIni VersaoLocalLer() override;

  // 2132 -> "2.1.3.2", 0 -> "0", -5 -> "5".
  static QString FormaPontuada(int aNumero);
  // "2.1.3.2" and "2132" -> 2132; a text with anything but digits and dots, or empty -> 0.
  static qint32 NumeroDaFormaPontuada(const QString& aTexto);

private:
  QString Gravar(const QString& aOperacao, const QString& aArquivo, const QString& aSecao, int aNumero);
  TResultOstriloVersaoIni Ler(const QString& aOperacao, const QString& aArquivo, const QString& aSecao);

  QString FLocalVersaoLocal;
  QString FLocalVersaoFTP;
  QString FNumeroVersao;
  QString FNumeroVersaoAtualizacaoStr;
};
