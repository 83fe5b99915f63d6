/*
 * Hands out the Firebird entry points, which hang off one cached master interface, and turns
 * status vectors into the text and code that db::Error carries.
 */
#include "platform/db/FbCommon.h"

namespace db::fb {

Firebird::IMaster* master() {
  static Firebird::IMaster* m = Firebird::fb_get_master_interface();
  return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

QString statusText(const Firebird::IStatus* status) {
  char buffer[4096];
  util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
  return QString::fromUtf8(buffer).trimmed();
}

int statusCode(const Firebird::IStatus* status) {
  const intptr_t* v = const_cast<Firebird::IStatus*>(status)->getErrors();
  return (v && v[0] == isc_arg_gds) ? int(v[1]) : 0;
}

void checkUserName(const QString& userName) {
  // Counts UTF-8 bytes, not characters: 16 letters of two bytes each make 32 and are refused.
  if (userName.toUtf8().size() > 31)
    throw Error(QStringLiteral("User name is longer than 31 bytes: %1").arg(userName.left(40)));
}

Status::Status() : fStatus(master()->getStatus()), fWrapper(fStatus) {}

Status::~Status() { fStatus->dispose(); }

}  // namespace db::fb
