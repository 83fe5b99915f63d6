#pragma once
// The files of one folder (no sub-folders), optionally only those with given extensions.
#include <QString>
#include <QStringList>
#include <memory>

class iOstriloListarArquivos {
public:
  virtual ~iOstriloListarArquivos() = default;
  // Empty: the program folder.
  virtual iOstriloListarArquivos& SetPasta(const QString& aValue) = 0;
  // "txt;sql", ".txt", "*.TXT": stored as ".TXT", ".SQL". Calls accumulate.
  virtual iOstriloListarArquivos& SetExtensao(const QString& aValue) = 0;
  // Fills aLista (created when null, else emptied) with full paths; returns an empty text.
  virtual QString Executar(std::shared_ptr<QStringList>& aLista) = 0;
};

class TOstriloListarArquivos final : public iOstriloListarArquivos {
public:
  static std::shared_ptr<iOstriloListarArquivos> New(const QString& aUser);
  explicit TOstriloListarArquivos(const QString& aUser) : FUser(aUser) {}

  iOstriloListarArquivos& SetPasta(const QString& aValue) override;
  iOstriloListarArquivos& SetExtensao(const QString& aValue) override;
  QString Executar(std::shared_ptr<QStringList>& aLista) override;

  const QStringList& ListaExtensoes() const { return FListaExtensoes; }

private:
  void AddExtensao(const QString& aExtensao);

  QString FUser;
  QString FPasta;
  QStringList FListaExtensoes;
  bool FVerificarExtensoes = false;
  QString FLocalArquivo;
  QString FExtensaoTemp;
  QString FMsg;
};
