/*
 * Gives the three server folders, each from its setting or else from a built-in path.
 */
#include "transfer/Ftp.Vossberg.Types.h"

#include "foundation/Settings.h"
#include "foundation/SysUtils.h"

namespace FtpVossberg {

namespace {

// A setting of blanks counts as missing and gives aDefault; a path that is set comes back trimmed.
QString settingOr(const char* aKey, const QString& aDefault) {
  const QString value = SysUtils::Trim(Settings::Get(QString::fromLatin1(aKey)));
  return value.isEmpty() ? aDefault : value;
}

}  // namespace

QString DirAtualizacao() { return settingOr(kDirAtualizacao, QStringLiteral("/public/halvexes/Atualizacao")); }
QString DirAvisos() { return settingOr(kDirAvisos, QStringLiteral("/public/halvexes/Avisos")); }
QString DirAvisosAuditoria() {
  return settingOr(kDirAvisosAuditoria, QStringLiteral("/public/halvexes/AvisosAuditoria"));
}

}  // namespace FtpVossberg
