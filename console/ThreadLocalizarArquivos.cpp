/*
 * Searches a folder on a worker thread for files that pass three filters: extension, words in the
 * path and text in the content. run splits the filter strings into lists and starts the recursive
 * LocalizarArquivos, which tests the files and reports progress and hits. Callbacks that report,
 * and message boxes, go through Synchronize to the thread that owns the object, and the worker
 * waits for them. The FErro flag is shared by the levels of the recursion, so that one failure is
 * shown once and stops the walk.
 */
#include "console/ThreadLocalizarArquivos.h"

#include "console/Functions.Procedures.h"
#include "foundation/Routine.h"
#include "foundation/SysUtils.h"
#include "platform/db/Charset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kClassName = QStringLiteral("TThreadLocalizarArquivos");

// Gives the 6-bit value of a Base64 character, or -1 for anything else, "=" included, which ends
// an encoded run in DecodeUtf7.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Bytes outside a "+" run are copied one to one; a run holds UTF-16 units packed in 6-bit groups.
// For "+AOk-" the values 0, 14 and 36 make the 18-bit number 932; dropping the 2 spare low bits
// gives 233, the letter é.
QString DecodeUtf7(const QByteArray& aBytes) {
  QString out;
  const qsizetype n = aBytes.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = aBytes[i];
    if (c != '+') {
      out += QChar(char16_t(uchar(c)));
      ++i;
      continue;
    }
    ++i;
    // "+-" is the escape for a literal plus sign.
    if (i < n && aBytes[i] == '-') {
      out += QLatin1Char('+');
      ++i;
      continue;
    }
    quint32 bits = 0;
    int count = 0;
    while (i < n && Base64Value(aBytes[i]) >= 0) {
      // Fewer than 16 bits are pending before this step, so the pending bits fit easily in 32;
      // older ones shift out at the top and the mask below hides the rest.
      bits = (bits << 6) | quint32(Base64Value(aBytes[i]));
      count += 6;
      if (count >= 16) {
        count -= 16;
        out += QChar(char16_t((bits >> count) & 0xFFFF));
      }
      ++i;
    }
    // A closing "-" belongs to the run and is swallowed; another closing character stays and is
    // copied by the next turn of the loop.
    if (i < n && aBytes[i] == '-') ++i;
  }
  return out;
}

QString Decode(QStringConverter::Encoding aEncoding, const QByteArray& aBytes) {
  QStringDecoder decoder(aEncoding, QStringConverter::Flag::Stateless);
  return decoder.decode(aBytes);
}

}  // namespace

// The filters are stored in upper case, and the tests raise file names and contents to upper case
// too, which makes the search ignore case.
TThreadLocalizarArquivos::TThreadLocalizarArquivos(bool aCreateSuspended, const QString& aDiretorio,
                                                   bool aSubDiretorio, TEvAddLocal aEvAddLocal,
                                                   TEvInterromper aEvInterromper, TEvLocalizando aEvLocalizando,
                                                   const QString& aExtensoes, const QString& aPalavras,
                                                   const QString& aTextoArquivo)
    : FDiretorio(aDiretorio),
      FSubDiretorio(aSubDiretorio),
      FEvAddLocal(std::move(aEvAddLocal)),
      FEvInterromper(std::move(aEvInterromper)),
      FEvLocalizando(std::move(aEvLocalizando)),
      FExtensoes(SysUtils::UpperCase(aExtensoes)),
      FPalavras(SysUtils::UpperCase(aPalavras)),
      FTextoArquivo(SysUtils::UpperCase(aTextoArquivo)) {
  setObjectName(kClassName);
  // Frees itself when it ends (on the thread that created it).
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  // When created suspended, nothing runs until Start is called, and the self-deletion tied to
  // finished does not happen before that either.
  if (!aCreateSuspended) Start();
}

// A QThread must not be destroyed while it runs; wait returns at once if the thread never started
// or has ended.
TThreadLocalizarArquivos::~TThreadLocalizarArquivos() { wait(); }

void TThreadLocalizarArquivos::Start() { start(QThread::HighPriority); }

// Empty parts are kept, so ".PAS;;.DFM" gives three items. An empty item matches files without
// extension in ExtensaoAtende and any path in PalavraAtende, but is ignored in TextoAtende.
QStringList TThreadLocalizarArquivos::Split(const QString& aText) {
  if (aText.isEmpty()) return {};
  return aText.split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

// Calls the callback directly on the worker thread, not through Synchronize, so the callback must
// be fit for use from another thread. Without a callback the search cannot be interrupted.
bool TThreadLocalizarArquivos::Interromper() const { return FEvInterromper && FEvInterromper(); }

// Runs the work on the thread that owns this object and blocks until it is done, so lambdas may
// capture locals by reference. That thread must be running its event loop, and calling this from
// it would deadlock. An exception must not pass through the event loop, so its text is carried
// back and raised again on the worker.
void TThreadLocalizarArquivos::Synchronize(const std::function<void()>& aWork) {
  bool failed = false;
  QString error;
  QMetaObject::invokeMethod(
      this,
      [&] {
        try {
          aWork();
        } catch (const std::exception& e) {
          failed = true;
          error = platform::errorText(e);
        }
      },
      Qt::BlockingQueuedConnection);
  if (failed) RaiseError(error);
}

// The option tells the listener what arrived: "L" with the path of a hit, "F" for the end, or a
// progress text with an empty path.
void TThreadLocalizarArquivos::Report(const QString& aOpcao, const QString& aLocal) {
  if (!FEvAddLocal) return;
  FSynchronizeEvAddLocalaOpcao = aOpcao;
  FSynchronizeEvAddLocalaLocal = aLocal;
  Synchronize([this] { FEvAddLocal(FSynchronizeEvAddLocalaOpcao, FSynchronizeEvAddLocalaLocal); });
}

void TThreadLocalizarArquivos::run() {
  try {
    // A folder typed with a trailing "\" is the same folder.
    QString pasta = FDiretorio;
    if (pasta.size() > 1 && pasta.endsWith(QLatin1Char('\\'))) pasta.chop(1);
    if (!QFileInfo(pasta).isDir()) {
      const QString text = QStringLiteral("O diretório não existe!") + SysUtils::CRLF + FDiretorio;
      Synchronize([&] { FunctionsProcedures::MsgAlerta(text, QString()); });
    } else {
      if (FEvLocalizando) Synchronize([this] { FEvLocalizando(true); });
      FListExtensoes = Split(FExtensoes);
      FListPalavras = Split(FPalavras);
      FListTextoArquivo = Split(FTextoArquivo);
      // With all three filters empty no folder is walked, and the listener gets just the "F"
      // below.
      if (!FListExtensoes.isEmpty() || !FListPalavras.isEmpty() || !FListTextoArquivo.isEmpty())
        LocalizarArquivos(pasta, FSubDiretorio);
      // An interrupted walk has sent "F" already, so the listener must accept it more than once.
      Report(QStringLiteral("F"), QString());
    }
  } catch (const std::exception&) {
    // Shown by the walk already.
  }
  // A separate try, so that the search is announced as ended even after the walk has failed.
  try {
    if (FEvLocalizando) Synchronize([this] { FEvLocalizando(false); });
  } catch (const std::exception&) {
  }
}

void TThreadLocalizarArquivos::LocalizarArquivos(const QString& aDiretorio, bool aSubDiretorio) {
  QString arquivo;  // last file examined in this folder
  try {
    if (!QFileInfo(aDiretorio).isDir()) return;
    QString pasta = aDiretorio;
    if (pasta.size() > 1 && (pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/')))) pasta.chop(1);
    const QDir dir(pasta);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    // The root becomes an empty base, so that joining gives "/etc" and not "//etc".
    const QString base = pasta == QLatin1String("/") ? QString() : pasta;
    for (const QFileInfo& entry : entries) {
      // Counts directory entries, folders and the "." and ".." entries included, and is not reset
      // between folders, so the number shown is higher than the number of files.
      ++FQtdArqDir;
      Report(QStringLiteral("Pesquisando: ") + QString::number(FQtdArqDir), QString());
      const QString nome = entry.fileName();
      if (entry.isDir()) {
        // Links to folders are not followed, so a link cycle cannot trap the walk.
        if (nome != QLatin1String(".") && nome != QLatin1String("..") && aSubDiretorio && !entry.isSymLink())
          LocalizarArquivos(base + QLatin1Char('/') + nome, true);
        // Asked again after a subfolder returns, so an interruption unwinds the recursion level by
        // level.
        if (Interromper()) {
          Report(QStringLiteral("F"), QString());
          break;
        }
      } else {
        arquivo = base + QLatin1Char('/') + nome;
        // The extension starts at the last dot: "a.tar.gz" gives ".GZ", ".profile" gives
        // ".PROFILE" and "README" gives empty text.
        const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
        const QString ext = ponto >= 0 ? SysUtils::UpperCase(nome.mid(ponto)) : QString();
        if (Interromper()) {
          Report(QStringLiteral("F"), QString());
          break;
        }
        // The order runs from cheap to costly: the file is opened only when its extension and path
        // have passed.
        if (ExtensaoAtende(ext) && PalavraAtende(arquivo) && TextoAtende(arquivo, ext))
          Report(QStringLiteral("L"), arquivo);
      }
      if (FErro) break;
    }
  } catch (const std::exception& e) {
    // The level that failed first shows the message and raises. Its parent lands here and returns
    // quietly, and the levels above leave their loops at the FErro test.
    if (FErro) return;
    FErro = true;
    const QString caught = platform::errorText(e);
    if (ContainsErroAo(caught)) {
      FMsg = caught;
    } else {
      FMsg = QStringLiteral("Erro ao executar o comando LocalizarArquivos.") + SysUtils::CRLF +
             QStringLiteral("Mensagem Original: ") + SysUtils::CRLF + caught + SysUtils::CRLF +
             QStringLiteral("Arquivo: ") + arquivo + SysUtils::CRLF +
             QStringLiteral(" Entre em contato com o Administrador do Sistema!");
    }
    const QString text = FMsg;
    try {
      Synchronize([&] { FunctionsProcedures::MsgErro(text, QString()); });
    } catch (const std::exception&) {
    }
    RaiseError(FMsg);
  }
}

// Items are compared with the dot included, as in ".PAS". The item ".~*~" accepts ".~PAS~", and
// "*.*" accepts files without an extension too.
bool TThreadLocalizarArquivos::ExtensaoAtende(const QString& aExt) const {
  if (FListExtensoes.isEmpty()) return true;
  for (const QString& item : FListExtensoes) {
    if (item == aExt) return true;
    if (item == QLatin1String(".~*~") && aExt.startsWith(QLatin1String(".~")) && aExt.endsWith(QLatin1Char('~')))
      return true;
    if (item == QLatin1String("*.*")) return true;
  }
  return false;
}

// The whole path is searched, so a word found in a folder's name selects the files below it. One
// matching word is enough.
bool TThreadLocalizarArquivos::PalavraAtende(const QString& aPath) const {
  if (FListPalavras.isEmpty()) return true;
  const QString path = SysUtils::UpperCase(aPath);
  for (const QString& item : FListPalavras)
    if (path.contains(item)) return true;
  return false;
}

bool TThreadLocalizarArquivos::TextoAtende(const QString& aPath, const QString& aExt) const {
  if (FListTextoArquivo.isEmpty()) return true;
  if (aExt == QLatin1String(".EXE") || aExt == QLatin1String(".JAR")) return false;
  if (ArquivoEmUso2(aPath)) return false;
  // Both readings are tried because the encoding is unknown: in a UTF-8 file "é" is two bytes that
  // read as "Ã©" in Windows-1252, so an accented word is found on the second pass.
  for (TTipoEncoding encoding : {tpeANSI, tpeUTF8}) {
    QString texto;
    try {
      texto = SysUtils::UpperCase(SysUtils::Trim(CarregarTextoArquivo3(aPath, encoding)));
    } catch (const std::exception&) {
      texto.clear();  // a failed read is tested with no text
    }
    if (texto.isEmpty()) continue;
    for (const QString& item : FListTextoArquivo) {
      // Blank items are skipped; if the list holds nothing else, no file matches.
      const QString procurado = SysUtils::UpperCase(SysUtils::Trim(item));
      if (!procurado.isEmpty() && texto.contains(procurado)) return true;
    }
  }
  return false;
}

bool TThreadLocalizarArquivos::ArquivoEmUso2(const QString& aPath) {
  return RunGuarded(kClassName, QStringLiteral("ArquivoEmUso2"), [&] {
    const QFileInfo info(aPath);
    if (!info.exists() || info.isDir()) return false;
    QFile file(aPath);
    // ExistingOnly keeps the open from creating the file. Any failure to open for reading and
    // writing counts as in use.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return true;
    // No sharing: a lock held by another open of the file means it is in use.
    const bool locked = ::flock(file.handle(), LOCK_EX | LOCK_NB) != 0;
    if (!locked) ::flock(file.handle(), LOCK_UN);
    file.close();
    return locked;
  });
}

QString TThreadLocalizarArquivos::NomeEncoding(TTipoEncoding aEncoding) {
  switch (aEncoding) {
    case tpeNaoInformado:
      return QStringLiteral("Nao Informado");
    case tpeANSI:
      return QStringLiteral("ANSI");
    case tpeASCII:
      return QStringLiteral("ASCII");
    case tpeBigEndianUnicode:
      return QStringLiteral("BigEndianUnicode");
    case tpeUnicode:
      return QStringLiteral("Unicode");
    case tpeUTF7:
      return QStringLiteral("UTF7");
    case tpeUTF8:
      return QStringLiteral("UTF8");
  }
  return {};
}

// A missing file gives empty text, while one that cannot be opened or read raises an error.
QString TThreadLocalizarArquivos::CarregarTextoArquivo3(const QString& aPath, TTipoEncoding aEncoding) {
  try {
    QFile file(aPath);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) RaiseError(file.errorString());
    QByteArray bytes = file.readAll();
    // readAll can return partial data after a failure, so the error state is checked before
    // decoding.
    if (file.error() != QFileDevice::NoError) RaiseError(file.errorString());

    static const QByteArray bomUtf8("\xEF\xBB\xBF", 3);
    static const QByteArray bomUtf16Le("\xFF\xFE", 2);
    static const QByteArray bomUtf16Be("\xFE\xFF", 2);
    TTipoEncoding encoding = aEncoding;
    // The byte order mark chooses the encoding only when the caller gave none; a file without a
    // mark is then read as ANSI.
    if (encoding == tpeNaoInformado) {
      if (bytes.startsWith(bomUtf8)) encoding = tpeUTF8;
      else if (bytes.startsWith(bomUtf16Le)) encoding = tpeUnicode;
      else if (bytes.startsWith(bomUtf16Be)) encoding = tpeBigEndianUnicode;
      else encoding = tpeANSI;
    }
    switch (encoding) {
      case tpeUTF8:
        // The mark is removed so that the text does not begin with an invisible character.
        if (bytes.startsWith(bomUtf8)) bytes.remove(0, 3);
        return Decode(QStringConverter::Utf8, bytes);
      case tpeUnicode:
        if (bytes.startsWith(bomUtf16Le)) bytes.remove(0, 2);
        return Decode(QStringConverter::Utf16LE, bytes);
      case tpeBigEndianUnicode:
        if (bytes.startsWith(bomUtf16Be)) bytes.remove(0, 2);
        return Decode(QStringConverter::Utf16BE, bytes);
      case tpeUTF7:
        return DecodeUtf7(bytes);
      case tpeASCII: {
        QString text;
        text.reserve(bytes.size());
        // Bytes from 128 up become "?", one for each byte. The cast is needed because char may be
        // signed.
        for (char c : bytes) text += uchar(c) < 128 ? QChar(char16_t(uchar(c))) : QLatin1Char('?');
        return text;
      }
      case tpeANSI:
      case tpeNaoInformado:
        break;
    }
    return db::charset::fromWin1252(bytes);
  } catch (const std::exception& e) {
    // The errors raised above pass through here as well and gain the path and the encoding that
    // was requested, not the detected one.
    RaiseError(ErrorText(kClassName, QStringLiteral("CarregarTextoArquivo3"), platform::errorText(e)) +
               SysUtils::CRLF + QStringLiteral("Encoding: ") + NomeEncoding(aEncoding) + SysUtils::CRLF +
               QStringLiteral("Arquivo: ") + aPath);
  }
}
