#pragma once
// The file search: one worker thread walks a folder (and its subfolders when asked) and hands
// every report to the window on the window's thread, waiting for each: "Pesquisando: " + count
// before each folder entry, "L" + path for a file that meets every criterion, "F" at the end or
// at a stop. The stop query is asked on the worker thread, so the flag behind it is atomic.
//
// Criteria (each an OR over its ";"-separated list, an empty list always met, all three ANDed):
// the extension (".PAS", ".~*~" or "*.*"), a part of the full path, a text in the file (read as
// ANSI, then as UTF-8; executables and files in use are never read).
#include "console/Ostrilo.Types.h"
#include "foundation/Model.Events.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

// One report of the walk: a found file, a progress count or the end.
using TEvAddLocal = std::function<void(const QString& aOpcao, const QString& aLocal)>;
// The search has started (true) or ended (false).
using TEvLocalizando = std::function<void(bool aValue)>;

class TThreadLocalizarArquivos final : public QThread {
  Q_OBJECT
public:
  // The three lists are ";"-separated; they are kept upper-cased. Unless aCreateSuspended the
  // thread starts at once. It frees itself when it ends.
  TThreadLocalizarArquivos(bool aCreateSuspended, const QString& aDiretorio, bool aSubDiretorio,
                           TEvAddLocal aEvAddLocal, TEvInterromper aEvInterromper, TEvLocalizando aEvLocalizando,
                           const QString& aExtensoes, const QString& aPalavras, const QString& aTextoArquivo);
  ~TThreadLocalizarArquivos() override;

  // Starts a thread created suspended (priority one step above normal).
  void Start();

  // The whole text of a file in an encoding (tpeNaoInformado: by its byte-order mark, else
  // ANSI); the encoding's byte-order mark is skipped; a missing file gives "".
  static QString CarregarTextoArquivo3(const QString& aPath, TTipoEncoding aEncoding);
  // True when the file exists and cannot be opened for reading and writing exclusively.
  static bool ArquivoEmUso2(const QString& aPath);
  static QString NomeEncoding(TTipoEncoding aEncoding);

protected:
  void run() override;

private:
  void LocalizarArquivos(const QString& aDiretorio, bool aSubDiretorio);
  bool Interromper() const;
  void Report(const QString& aOpcao, const QString& aLocal);
  // Runs aWork on the thread that created this object and waits for it; an error there is
  // raised again here.
  void Synchronize(const std::function<void()>& aWork);
  static QStringList Split(const QString& aText);
  bool ExtensaoAtende(const QString& aExt) const;
  bool PalavraAtende(const QString& aPath) const;
  bool TextoAtende(const QString& aPath, const QString& aExt) const;

  QString FDiretorio;
  bool FSubDiretorio;
  TEvAddLocal FEvAddLocal;
  TEvInterromper FEvInterromper;
  TEvLocalizando FEvLocalizando;
  QString FExtensoes;
  QString FPalavras;
  QString FTextoArquivo;
  QStringList FListExtensoes;
  QStringList FListPalavras;
  QStringList FListTextoArquivo;
  QString FMsg;
  bool FErro = false;
  qint64 FQtdArqDir = 0;
  QString FSynchronizeEvAddLocalaOpcao;
  QString FSynchronizeEvAddLocalaLocal;
};
