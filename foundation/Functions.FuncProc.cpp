/*
 * Gathers independent helpers for messages, files, processes and text, most of them thin layers
 * over the platform functions. Paths from callers pass through localPath, which accepts Windows
 * separators, and removal adds a canonical form and a check against the permitted folders.
 * Failures are reported in two ways: the folder operations return the error as text, with empty
 * meaning success, while the service log and the process and address lookups raise it. The methods
 * share no changing state, so they need no order of calls.
 */
#include "foundation/Functions.FuncProc.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Routine.h"
#include "foundation/Scrambler.h"
#include "foundation/Settings.h"
#include "foundation/SysUtils.h"
#include "platform/Clipboard.h"
#include "platform/Error.h"
#include "platform/FileOps.h"
#include "platform/FileVersion.h"
#include "platform/MessageBox.h"
#include "platform/Network.h"
#include "platform/Processes.h"
#include "platform/db/Charset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kClassName = QStringLiteral("TFunctionsFuncProc");
const QString kSeparadorSvc = QString(80, QLatin1Char('-'));
constexpr int kSeparadorMovLength = 100;

// Falls back to the executable's name when no application name is set, so the message box heading
// still names the program.
QString applicationTitle() {
  const QString title = QCoreApplication::applicationName();
  return title.isEmpty() ? Paths::ExecutableName() : title;
}

// Puts the title between double asterisks, then a blank line, then the message.
QString boxText(const QString& aMsg) {
  return QStringLiteral("**") + applicationTitle() + QStringLiteral("**") + SysUtils::CRLF + SysUtils::CRLF + aMsg;
}

QString caption(const QString& aUser) { return QStringLiteral("ATENÇÃO - Usuário ") + aUser; }

// In this format mm is the month and nn the minutes; zzz adds the milliseconds.
QString stamp() {
  return QStringLiteral("Data ") + SysUtils::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), Clock::Now());
}

// A caller's path, Windows separators allowed, mapped onto the disk without regard to case.
QString localPath(const QString& aPath) {
  // An empty path stays empty instead of being resolved to some folder.
  const QString p = SysUtils::Trim(aPath);
  return p.isEmpty() ? p : Paths::Resolve(QString(p).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

// Accepts ASCII digits alone, whereas QChar::isDigit also takes digits of other scripts, which the
// number helpers must not let through.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Canonical form of a path for the removal guard: links resolved as far as the path exists.
QString canonical(const QString& aPath) {
  const QString p = QDir::cleanPath(QFileInfo(localPath(aPath)).absoluteFilePath());
  // Qt returns an empty canonical path when the target doesn't exist; the cleaned absolute path
  // then stands in, so the guard still has something to compare.
  const QString c = QFileInfo(p).canonicalFilePath();
  return c.isEmpty() ? p : c;
}

// The added slash makes this a test on whole folder names: /tmp/ab is not inside /tmp/a. The root
// folder itself doesn't count as inside either, so a work folder can be emptied of subfolders but
// not removed.
bool isInside(const QString& aPath, const QString& aRoot) {
  return !aRoot.isEmpty() && aRoot != QLatin1String("/") && aPath.startsWith(aRoot + QLatin1Char('/'));
}

// Empty when aPasta may be removed, else the reason.
QString removalRefusal(const QString& aPasta) {
  if (aPasta.trimmed().isEmpty()) return QStringLiteral("Pasta não informada.");
  const QString path = canonical(aPasta.trimmed());
  const QString program = canonical(Paths::ProgramDir());
  if (path == QLatin1String("/") || QDir(path).isRoot())
    return QStringLiteral("Remoção não permitida da pasta raiz: ") + aPasta;
  // Also covers parents of the program folder: with the program in /opt/app, removing /opt is
  // refused. This runs before the work folder test, so it wins even if the program lies inside the
  // temporary folder.
  if (path == program || program.startsWith(path + QLatin1Char('/')))
    return QStringLiteral("Remoção não permitida da pasta do programa: ") + aPasta;
  const QString work = canonical(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("Ostrilo")));
  const QString temp = canonical(Paths::TempFolder());
  if (isInside(path, work) || isInside(path, temp)) return {};
  return QStringLiteral("Remoção permitida apenas nas pastas de trabalho: ") + aPasta;
}

// Writes Windows-1252 bytes, so the log keeps one encoding across appends. The flush makes a
// buffered write error show up here rather than go unnoticed when the file closes.
void appendAnsi(const QString& aFile, const QString& aText) {
  QFile f(aFile);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
    throw platform::Error(QStringLiteral("Não foi possível abrir o arquivo ") + aFile +
                          QStringLiteral(": ") + f.errorString());
  const QByteArray bytes = db::charset::toWin1252(aText);
  if (f.write(bytes) != bytes.size() || !f.flush())
    throw platform::Error(QStringLiteral("Não foi possível gravar o arquivo ") + aFile +
                          QStringLiteral(": ") + f.errorString());
}

int countByPath(const QString& aPath, bool aRaise) {
  return platform::CountProcessesByPath(localPath(aPath), aRaise);
}

}  // namespace

std::shared_ptr<iFunctionsFuncProc> TFunctionsFuncProc::New(const QString& aUser) {
  return std::make_shared<TFunctionsFuncProc>(aUser);
}

// Takes a list separated by semicolons. Blank entries, folders and missing files are skipped
// without an error, and the clipboard is set even when no file is left.
void TFunctionsFuncProc::CopyFilesToClipboard(const QString& aListaArquivosInput) {
  QStringList files;
  const QStringList entries = aListaArquivosInput.split(QLatin1Char(';'));
  for (const QString& entry : entries) {
    const QString name = SysUtils::Trim(entry);
    if (!name.isEmpty() && QFileInfo(localPath(name)).isFile())
      files.append(localPath(name));
  }
  platform::SetClipboardFiles(files);
}

QString TFunctionsFuncProc::Crypt(const QString& Action, const QString& Src) {
  return Scrambler::Crypt(Action, Src, Scrambler::kUpperCasing);
}

// The result is true just for a question answered Yes; the other kinds show their box and return
// false.
bool TFunctionsFuncProc::EvMsgApp(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aUser) {
  switch (aTipoMsg) {
    case tpAlerta: MsgAlerta(aMsg, aUser); return false;
    case tpErro: MsgErro(aMsg, aUser); return false;
    case tpInformacao: MsgInformacao(aMsg, aUser); return false;
    case tpQuestion:
      return platform::ShowMessageBox(platform::MessageKind::Question, QStringLiteral("Atenção - Usuário ") + aUser,
                                      boxText(aMsg), platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
  }
  return false;
}

// The log counterpart of EvMsgApp: it shows no box and waits for no answer, so even a question
// returns false. An entry is the time stamp with its label, the message on the next line and a row
// of 80 dashes.
bool TFunctionsFuncProc::EvMsgSvc(TTipoMsg aTipoMsg, const QString& aMsg, const QString& aClassName,
                                  const QString& /*aUser*/) {
  QString label;
  switch (aTipoMsg) {
    case tpAlerta: label = QStringLiteral("Alerta:"); break;
    case tpErro: label = QStringLiteral("Erro:"); break;
    case tpInformacao: label = QStringLiteral("Informação:"); break;
    case tpQuestion: label = QStringLiteral("Question:"); break;
  }
  const QString entry = stamp() + QLatin1Char(' ') + label + SysUtils::CRLF + aMsg + SysUtils::CRLF + kSeparadorSvc +
                        SysUtils::CRLF;
  const QString folder = Paths::ForceDirectories(Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("MSGsMOVs")));
  // An empty result means the folder could not be created, so the error is raised before any file
  // is opened.
  if (folder.isEmpty())
    throw platform::Error(QStringLiteral("Não foi possível criar a pasta ") +
                          Paths::FromWindows(Paths::ProgramDir(), QStringLiteral("MSGsMOVs")));
  appendAnsi(Paths::Combine(folder, Paths::ExecutableName() + QStringLiteral("_MsgSvc") + aClassName +
                                        QStringLiteral(".txt")),
             entry);
  return false;
}

int TFunctionsFuncProc::ExecutavelEmExecucaoQtdExecNane(const QString& aExecNane) {
  return platform::CountProcessesByName(aExecNane.trimmed());
}

int TFunctionsFuncProc::ExecutavelEmExecucaoQtdExePathFileName01(const QString& aExePathFileName) {
  return countByPath(aExePathFileName, true);
}

int TFunctionsFuncProc::ExecutavelEmExecucaoQtdExePathFileName02(const QString& aExePathFileName) {
  return countByPath(aExePathFileName, false);
}

QString TFunctionsFuncProc::FormatarNumeroVersao(const QString& aValue) {
  QString result;
  for (QChar c : aValue) {
    if (!isDigit(c)) continue;
    if (!result.isEmpty()) result += QLatin1Char('.');
    result += c;
  }
  return result;
}

QString TFunctionsFuncProc::GetIPLocal() { return platform::HostIpAddress(); }

QString TFunctionsFuncProc::ExtrairIPExterno(const QString& aPagina) {
  QString text = aPagina;
  // All blanks and line breaks go, so changes in the page's layout don't matter. The markers below
  // are written without blanks for the same reason: "<i class" in the page has become "<iclass"
  // here.
  for (const QString& s : {QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"),
                           QStringLiteral(" ")}) {
    text.remove(s);
    text = SysUtils::Trim(text);
  }
  static const QString first = QStringLiteral("<iclass=\"fasfa-chart-areafa-smtext-white-50\"></i>");
  static const QString second = QStringLiteral("-TestesuaVelocidadeInternet</a>");
  const qsizetype a = text.indexOf(first);
  const qsizetype b = text.indexOf(second);
  // Besides a missing marker, this rejects a second marker that begins before the first one ends,
  // which would give a negative length.
  if (a < 0 || b < 0 || b < a + first.size()) return {};
  return text.mid(a + first.size(), b - a - first.size());
}

// The error is raised again with the class and method name added, not returned, since the returned
// text is the address.
QString TFunctionsFuncProc::GetIPExterno() {
  try {
    return ExtrairIPExterno(platform::FetchPublicIpPage(Settings::PublicIpUrl()));
  } catch (const platform::Error& e) {
    RaiseError(WrapText(kClassName, QStringLiteral("GetIPExterno"), e.message()));
  }
}

QString TFunctionsFuncProc::GetUserSession() {
  return SysUtils::UpperCase(SysUtils::Trim(platform::CurrentUserName()));
}

QString TFunctionsFuncProc::GetVersaoArquivo(const QString& aArquivo) {
  return platform::FileVersion(localPath(aArquivo));
}

// An empty message gives an empty text, without a stamp. Of the separator just the first character
// counts, repeated 100 times on a line above the entry: "-=" gives a row of dashes. An empty
// separator leaves that line out.
QString TFunctionsFuncProc::MontaMovimentacao(const QString& aMsg, const QString& aSeparador) {
  if (aMsg.isEmpty()) return {};
  const QString line = stamp() + QStringLiteral(" --> ") + aMsg;
  if (aSeparador.isEmpty()) return line;
  return QString(kSeparadorMovLength, aSeparador.at(0)) + SysUtils::CRLF + line;
}

QString TFunctionsFuncProc::PastaCopiarPara(const QString& aPastaOrigem, const QString& aPastaDestino) {
  try {
    platform::CopyFolderInto(localPath(aPastaOrigem), localPath(aPastaDestino));
    return {};
  } catch (const platform::Error& e) {
    return WrapText(kClassName, QStringLiteral("PastaCopiarPara"), e.message());
  }
}

QString TFunctionsFuncProc::PastaRemover(const QString& aPasta) {
  try {
    const QString refusal = removalRefusal(aPasta);
    if (!refusal.isEmpty()) throw platform::Error(refusal);
    // Removes the same canonical path that the guard has judged, so a link or ".." in the caller's
    // text can't make the two differ.
    platform::RemoveFolder(canonical(aPasta.trimmed()));
    return {};
  } catch (const platform::Error& e) {
    return WrapText(kClassName, QStringLiteral("PastaRemover"), e.message());
  }
}

QString TFunctionsFuncProc::PastaRenomear(const QString& aPastaNameOld, const QString& aPastaNameNew) {
  try {
    // Checked here so that a missing folder, or a plain file of that name, gives a clear message
    // in place of a rename error.
    if (!QFileInfo(localPath(aPastaNameOld)).isDir())
      throw platform::Error(QStringLiteral("Pasta não encontrada: ") + aPastaNameOld);
    platform::RenameFolder(localPath(aPastaNameOld), localPath(aPastaNameNew));
    return {};
  } catch (const platform::Error& e) {
    return WrapText(kClassName, QStringLiteral("PastaRenomear"), e.message());
  }
}

QString TFunctionsFuncProc::RemoveAcentos(const QString& aValue) {
  // Position matters: a character in this list is replaced by the one at the same index in the
  // next, so both must keep the same length. The last pair turns the euro sign into C.
  static const QString accented = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ€");
  static const QString plain = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCUC");
  static const QString blankBefore = QStringLiteral(",-.;`´");
  static const QString dropped = QStringLiteral("”!@#$%¨*_+-={}[]ªº/?°><\\|");
  QString result;
  result.reserve(aValue.size());
  for (qsizetype i = 0; i < aValue.size(); ++i) {
    const QChar c = aValue.at(i);
    // A blank or a separator is written as a blank unless a blank follows, so "a, b" and "a,b"
    // both become "a b" and runs of blanks shrink to one.
    const bool nextIsBlank = i + 1 < aValue.size() && aValue.at(i + 1) == QLatin1Char(' ');
    if (c == QLatin1Char(' ') || blankBefore.contains(c)) {
      if (!nextIsBlank) result += QLatin1Char(' ');
    } else if (c == QLatin1Char('&')) {
      result += QLatin1Char('E');
    } else if (const qsizetype k = accented.indexOf(c); k >= 0) {
      result += plain.at(k);
    } else if (!dropped.contains(c)) {
      result += c;
    }
  }
  return result;
}

// Strips leading zeros before measuring the length, so padded numbers still fit: "000000000042"
// gives 42. No digits, more than ten digits or a value above 2147483647 gives 0, which can't be
// told apart from a real zero. A minus sign is dropped with the other characters, so the result is
// not negative.
int TFunctionsFuncProc::SomenteNumerosInt(const QString& aValue) {
  QString digits = SomenteNumerosStr(aValue);
  while (digits.size() > 1 && digits.at(0) == QLatin1Char('0')) digits.remove(0, 1);
  if (digits.isEmpty() || digits.size() > 10) return 0;
  const qint64 n = digits.toLongLong();
  return n > qint64(INT32_MAX) ? 0 : int(n);
}

QString TFunctionsFuncProc::SomenteNumerosStr(const QString& aValue) {
  QString result;
  for (QChar c : aValue)
    if (isDigit(c)) result += c;
  return result;
}

QString TFunctionsFuncProc::VersaoArquivo(const QString& aArquivo) { return GetVersaoArquivo(aArquivo); }

int TFunctionsFuncProc::KillProcess(quint32 aProcessId) {
  try {
    const qint64 self = platform::CurrentProcessId();
    const qint64 pid = aProcessId == 0 ? self : qint64(aProcessId);
    // The program's own id has the same effect as 0. This comes first because ending itself is a
    // separate platform call.
    if (pid == self) platform::EndCurrentProcess(0);
    platform::EndProcess(pid);  // a process that may not be ended is left alone
    return int(pid);
  } catch (const platform::Error& e) {
    RaiseError(WrapText(kClassName, QStringLiteral("KillProcess"), e.message()));
  }
}

// Ends no process, whatever id is given.
bool TFunctionsFuncProc::KillProcessService(quint32 /*aProcessId*/) { return false; }

void TFunctionsFuncProc::MsgAlerta(const QString& aMsg, const QString& aUser) {
  platform::ShowMessageBox(platform::MessageKind::Warning, caption(aUser), boxText(aMsg), platform::MessageButtons::Ok);
}

void TFunctionsFuncProc::MsgErro(const QString& aMsg, const QString& aUser) {
  platform::ShowMessageBox(platform::MessageKind::Error, caption(aUser), boxText(aMsg), platform::MessageButtons::Ok);
}

void TFunctionsFuncProc::MsgInformacao(const QString& aMsg, const QString& aUser) {
  platform::ShowMessageBox(platform::MessageKind::Information, caption(aUser), boxText(aMsg),
                           platform::MessageButtons::Ok);
}

// Asks the same Yes/No question as EvMsgApp, with the upper-case caption of the other boxes. An
// answer other than Yes counts as a refusal.
bool TFunctionsFuncProc::MsgConfirmacao(const QString& aMsg, const QString& aUser) {
  return platform::ShowMessageBox(platform::MessageKind::Question, caption(aUser), boxText(aMsg),
                                  platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

QString TFunctionsFuncProc::GetFileNameByProcessID(quint32 AProcessID) {
  const QString path = SysUtils::Trim(platform::ProcessExecutablePath(qint64(AProcessID)));
  // An empty path is turned into an error, so a caller that gets a result can rely on it having
  // text.
  if (path.isEmpty())
    throw platform::Error(QStringLiteral("Não foi possível obter o nome do arquivo do processo %1.").arg(AProcessID));
  return path;
}
