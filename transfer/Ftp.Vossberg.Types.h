#pragma once
// Types and shared constants of the FTP family, and where its server settings come from.
#include <QDateTime>
#include <QString>

enum TTipoHost : int { tphNaoInformado = 0, tphHalvexesVossberg = 1, tphServicosVossberg = 2 };

// tpdwnDestinoFile: written to the local file as it arrives; tpdwnDestinoStream: received into
// memory, then saved.
enum TTipoDownload : int { tpdwnDestinoFile = 0, tpdwnDestinoStream = 1 };

struct TResultTFtpVossbergFindFile {
  bool Localizou = false;
  QDateTime DataHora;  // the file's modification time (local time); the zero date when not found
};

namespace FtpVossberg {

inline constexpr int kReadTimeout = 60000;      // replies on the control connection (ms)
inline constexpr int kTransferTimeout = 10000;  // data transfers of listings, renames, uploads (ms)

// Settings of the maker's FTP server (foundation/Settings); both named host kinds use them.
//   ftp_host, ftp_user, ftp_password   the login (the password is never logged)
//   ftp_port                           default 21
//   ftp_tls                            "none" (or "plain"): plain FTP; anything else, also empty:
//                                      explicit TLS with certificate and host-name checks
//   ftp_ca_file                        extra trusted certificate(s), PEM; empty: the system store
//   ftp_dir_atualizacao, ftp_dir_avisos, ftp_dir_avisos_auditoria   the server folders
inline constexpr const char* kHost = "ftp_host";
inline constexpr const char* kPort = "ftp_port";
inline constexpr const char* kUser = "ftp_user";
inline constexpr const char* kPassword = "ftp_password";
inline constexpr const char* kTls = "ftp_tls";
inline constexpr const char* kCaFile = "ftp_ca_file";
inline constexpr const char* kDirAtualizacao = "ftp_dir_atualizacao";
inline constexpr const char* kDirAvisos = "ftp_dir_avisos";
inline constexpr const char* kDirAvisosAuditoria = "ftp_dir_avisos_auditoria";

// The server folders: the setting when given, else "/public/halvexes/Atualizacao",
// "/public/halvexes/Avisos", "/public/halvexes/AvisosAuditoria".
QString DirAtualizacao();
QString DirAvisos();
QString DirAvisosAuditoria();

}  // namespace FtpVossberg
