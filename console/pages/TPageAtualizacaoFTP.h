#pragma once
// Tab "Atualização FTP" of the main window: connection test, version files, the update loop
// from the maker's FTP server and the listing and download of its packages and executables.
#include "console/pages/TPage.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TPageAtualizacaoFTP final : public TPage {
  Q_OBJECT
public:
  explicit TPageAtualizacaoFTP(TfrmMain* aMain);

  QPlainTextEdit* memAtualizacaoFTP = nullptr;
  QListWidget* CheckListBoxFtpAtualizacoesZip = nullptr;
  QPushButton* btnAtualizacaoFTPTestarConexao = nullptr;
  QPushButton* btnAtualizacaoFTPVersaoIni = nullptr;
  QPushButton* btnAtualizarFTPAtualizar = nullptr;
  QPushButton* btnAtualizarFTPListarAtualizacoes = nullptr;
  QPushButton* btnAtualizarFTPBaixarAtualizacaoZip = nullptr;
  QPushButton* btnAtualizarFTPListarExes = nullptr;
  QPushButton* btnAtualizarFTPBaixarExe = nullptr;
  QPushButton* btnAtualizarFTPListarZipsS3 = nullptr;

  void btnAtualizacaoFTPTestarConexaoClick();
  void btnAtualizacaoFTPVersaoIniClick();
  void btnAtualizarFTPAtualizarClick();
  void btnAtualizarFTPListarAtualizacoesClick();
  void btnAtualizarFTPBaixarAtualizacaoZipClick();
  void btnAtualizarFTPListarExesClick();
  void btnAtualizarFTPBaixarExeClick();

  // Shared with the other update tabs.
  // "Versão Local: " and "Versão Ftp:   " lines of the two version files.
  static void EscreverVersoes(QPlainTextEdit* aMemo, const QString& aUser);
  // One movement-log entry of a failed update.
  static void RegistrarMovimentacao(const QString& aMetodo, const QString& aMensagem);

private:
  bool TestarConexao();
  void Listar(const QString& aNome, const QString& aTitulo, const QString& aFim, bool aExes);
  void Baixar(const QString& aNome, const QString& aTitulo, const QString& aFim, bool aSomenteZip);
};
