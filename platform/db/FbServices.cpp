/*
 * Runs user management and physical backups on a Firebird server through its service manager. Each
 * operation that passes its argument checks opens its own attachment, fills a parameter block that
 * begins with the action tag, starts it and then reads answers until nothing more comes. That
 * final read is what makes the calls synchronous. User listings arrive as binary clumps and are
 * parsed into records, while the text output of the other actions is dropped. Between calls only
 * the login is kept.
 */
#include "platform/db/FbServices.h"

#include "platform/db/FbCommon.h"

#include <QByteArray>
#include <vector>
#include <memory>

namespace db {

namespace {

using namespace Firebird;

// Builders are given back through their own dispose(), so the default delete of unique_ptr would
// be wrong here.
struct XpbDeleter {
  void operator()(IXpbBuilder* b) const { b->dispose(); }
};
using Xpb = std::unique_ptr<IXpbBuilder, XpbDeleter>;

Xpb newBuilder(unsigned kind) {
  fb::Status st;
  return fb::guarded([&] { return Xpb(fb::util()->getXpbBuilder(&st, kind, nullptr, 0)); });
}

void putString(IXpbBuilder* b, unsigned char tag, const QString& value) {
  fb::Status st;
  // The length sent counts UTF-8 bytes, not characters: "é" is one character but two bytes.
  const QByteArray bytes = value.toUtf8();
  fb::guarded([&] { b->insertBytes(&st, tag, bytes.constData(), unsigned(bytes.size())); });
}

void putInt(IXpbBuilder* b, unsigned char tag, int value) {
  fb::Status st;
  fb::guarded([&] { b->insertInt(&st, tag, value); });
}

void putTag(IXpbBuilder* b, unsigned char tag) {
  fb::Status st;
  fb::guarded([&] { b->insertTag(&st, tag); });
}

// Host "srv" with port 0 or 3050 gives "srv:service_mgr", with port 3051 "srv/3051:service_mgr"; a
// blank host gives plain "service_mgr" and the port is ignored.
QString serviceName(const FbServiceLogin& login) {
  const QString host = login.host.trimmed();
  if (host.isEmpty()) return QStringLiteral("service_mgr");
  if (login.port > 0 && login.port != 3050)
    return QStringLiteral("%1/%2:service_mgr").arg(host).arg(login.port);
  return host + QStringLiteral(":service_mgr");
}

// One attachment to the service manager; detached when it goes.
class Service {
public:
  explicit Service(const FbServiceLogin& login) {
    fb::checkUserName(login.userName);
    Xpb spb = newBuilder(IXpbBuilder::SPB_ATTACH);
    // Empty login fields are left out of the block altogether rather than sent as empty values.
    if (!login.userName.isEmpty()) putString(spb.get(), isc_spb_user_name, login.userName);
    if (!login.password.isEmpty()) putString(spb.get(), isc_spb_password, login.password);
    if (!login.role.isEmpty()) putString(spb.get(), isc_spb_sql_role_name, login.role);
    const QByteArray name = serviceName(login).toUtf8();
    fb::Status st;
    fb::guarded([&] {
      IProvider* provider = fb::master()->getDispatcher();
      try {
        fSvc = provider->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st),
                                              spb->getBuffer(&st));
      } catch (...) {
        // The dispatcher reference has to be given back on failure too; the rethrow lets guarded
        // see the original exception.
        provider->release();
        throw;
      }
      provider->release();
    });
  }

  ~Service() {
    if (!fSvc) return;
    try {
      fb::Status st;
      fSvc->detach(&st);
    } catch (const FbException&) {
      // A successful detach also gives up the interface reference; after a failed one it is still
      // held and must be released here. The error is swallowed because a destructor must not
      // throw.
      fSvc->release();
    }
  }

  // A copy would hold the same pointer and detach it a second time.
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  void start(IXpbBuilder* spb) {
    fb::Status st;
    // This only launches the action on the server; its progress and result have to be read with
    // collect.
    fb::guarded([&] { fSvc->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st)); });
  }

  // Collects the bytes of one receive item (isc_info_svc_get_users, isc_info_svc_to_eof) until
  // the service has no more; errors of the running action come back here.
  QByteArray collect(unsigned char item) {
    QByteArray all;
    std::vector<unsigned char> buffer(32768);  // below the 16-bit lengths of the wire protocol
    const unsigned char receive[] = {item};
    // One query per pass. An answer is a run of items, each a tag byte, a two-byte length and the
    // data, closed by isc_info_end.
    for (;;) {
      fb::Status st;
      fb::guarded([&] {
        fSvc->query(&st, 0, nullptr, sizeof receive, receive, unsigned(buffer.size()), buffer.data());
      });
      const unsigned char* p = buffer.data();
      const unsigned char* end = p + buffer.size();
      bool more = false;
      bool gotData = false;
      while (p < end && *p != isc_info_end) {
        const unsigned char tag = *p++;
        // These tags stand alone with no length after them, so they must be handled before the
        // length is read. Either one means another query is needed, even if this answer brought no
        // data.
        if (tag == isc_info_truncated || tag == isc_info_data_not_ready) {
          more = true;
          continue;
        }
        if (tag == isc_info_svc_timeout) continue;
        if (end - p < 2) break;
        // Low byte first: 0x2C 0x01 is 44 + 256 = 300 bytes.
        const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
        p += 2;
        if (unsigned(end - p) < len) throw Error(QStringLiteral("Malformed answer of the service manager"));
        if (tag == item) {
          // An item of length zero does not count as data, which is how the end of the output is
          // recognised.
          if (len > 0) gotData = true;
          all.append(reinterpret_cast<const char*>(p), qsizetype(len));
        }
        p += len;
      }
      // Data alone is reason enough to ask again: an answer of 500 bytes without a truncation tag
      // is followed by another query, and the loop ends when that one brings nothing.
      if (!more && !gotData) break;
    }
    // Kept as raw bytes so that a UTF-8 character cut between two answers is whole again before it
    // is decoded.
    return all;
  }

  // Waits until the started action has finished; returns its text output.
  QString waitOutput() { return QString::fromUtf8(collect(isc_info_svc_to_eof)); }

private:
  IService* fSvc = nullptr;
};

quint32 readInt32(const unsigned char* p) {
  // Low byte first, so 01 02 00 00 is 513. The bytes are widened to unsigned before shifting to
  // keep the top one out of an int's sign bit. The caller must have checked that four bytes are
  // left.
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// Parses the answer of display_user(_adm): a sequence of clumps, a new user at each user name.
QList<FbServerUser> parseUsers(const QByteArray& data) {
  QList<FbServerUser> users;
  const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
  const unsigned char* end = p + data.size();
  auto bad = [] { return Error(QStringLiteral("Malformed user list of the service manager")); };
  while (p < end) {
    const unsigned char tag = *p++;
    switch (tag) {
      case isc_spb_sec_username:
      case isc_spb_sec_firstname:
      case isc_spb_sec_middlename:
      case isc_spb_sec_lastname:
      case isc_spb_sec_groupname: {
        if (end - p < 2) throw bad();
        const unsigned len = unsigned(p[0]) | (unsigned(p[1]) << 8);
        p += 2;
        if (unsigned(end - p) < len) throw bad();
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len));
        p += len;
        if (tag == isc_spb_sec_username) {
          // The user name opens a new record; the clumps after it fill that last record until the
          // next user name.
          users.append(FbServerUser{});
          users.last().userName = text;
        } else if (!users.isEmpty()) {
          // A group name matches none of the branches below: it is consumed to stay in step with
          // the data, but not stored.
          FbServerUser& u = users.last();
          if (tag == isc_spb_sec_firstname) u.firstName = text;
          else if (tag == isc_spb_sec_middlename) u.middleName = text;
          else if (tag == isc_spb_sec_lastname) u.lastName = text;
        }
        break;
      }
      case isc_spb_sec_userid:
      case isc_spb_sec_groupid:
      case isc_spb_sec_admin: {
        // Numeric clumps carry no length, just four bytes of value.
        if (end - p < 4) throw bad();
        const int value = int(readInt32(p));
        p += 4;
        // Values ahead of the first user name have no record to go to and are skipped, after p has
        // already moved past them.
        if (users.isEmpty()) break;
        FbServerUser& u = users.last();
        if (tag == isc_spb_sec_userid) u.userId = value;
        else if (tag == isc_spb_sec_groupid) u.groupId = value;
        else u.admin = value != 0;
        break;
      }
      default:
        // An unknown tag cannot be skipped, since it is not known whether a length or a fixed
        // value follows.
        throw bad();
    }
  }
  return users;
}

QList<FbServerUser> displayUsers(const FbServiceLogin& login, const QString& userName) {
  Service svc(login);
  Xpb spb = newBuilder(IXpbBuilder::SPB_START);
  putTag(spb.get(), isc_action_svc_display_user_adm);
  // Without this item the server lists all users instead of one.
  if (!userName.isEmpty()) putString(spb.get(), isc_spb_sec_username, userName);
  svc.start(spb.get());
  return parseUsers(svc.collect(isc_info_svc_get_users));
}

// Omitting empty fields lets modify leave them unchanged on the server, so an empty string cannot
// clear a name. userId, groupId and admin are not sent at all.
void putNames(IXpbBuilder* spb, const FbServerUser& user) {
  if (!user.password.isEmpty()) putString(spb, isc_spb_sec_password, user.password);
  if (!user.firstName.isEmpty()) putString(spb, isc_spb_sec_firstname, user.firstName);
  if (!user.middleName.isEmpty()) putString(spb, isc_spb_sec_middlename, user.middleName);
  if (!user.lastName.isEmpty()) putString(spb, isc_spb_sec_lastname, user.lastName);
}

void runUserAction(const FbServiceLogin& login, unsigned char action, const FbServerUser& user,
                   bool withNames) {
  // The name is checked before the attachment is opened, so bad input costs no round trip to the
  // server.
  if (user.userName.trimmed().isEmpty()) throw Error(QStringLiteral("User name is empty"));
  fb::checkUserName(user.userName);
  Service svc(login);
  Xpb spb = newBuilder(IXpbBuilder::SPB_START);
  putTag(spb.get(), action);
  putString(spb.get(), isc_spb_sec_username, user.userName);
  if (withNames) putNames(spb.get(), user);
  svc.start(spb.get());
  // The text is ignored, but the call is needed: it waits for the end and raises the errors of the
  // action.
  svc.waitOutput();
}

}  // namespace

QList<FbServerUser> FbSecurity::list() { return displayUsers(fLogin, {}); }

std::optional<FbServerUser> FbSecurity::display(const QString& userName) {
  if (userName.trimmed().isEmpty()) return std::nullopt;
  fb::checkUserName(userName);
  const QList<FbServerUser> users = displayUsers(fLogin, userName);
  for (const FbServerUser& u : users) {
    // The answer is matched again on this side, ignoring case, so asking for "sysdba" finds
    // "SYSDBA".
    if (u.userName.compare(userName, Qt::CaseInsensitive) == 0 && !u.userName.isEmpty()) return u;
  }
  return std::nullopt;
}

void FbSecurity::add(const FbServerUser& user) {
  // Required only for a new user; modify accepts an empty password and then does not send it.
  if (user.password.isEmpty()) throw Error(QStringLiteral("Password is empty"));
  runUserAction(fLogin, isc_action_svc_add_user, user, true);
}

void FbSecurity::modify(const FbServerUser& user) {
  runUserAction(fLogin, isc_action_svc_modify_user, user, true);
}

void FbSecurity::remove(const QString& userName) {
  FbServerUser user;
  user.userName = userName;
  runUserAction(fLogin, isc_action_svc_delete_user, user, false);
}

// Both paths are resolved by the server process, not on the client's machine.
void FbNBackup::backup(const QString& database, const QString& backupFile, int level, bool directIO) {
  if (level < 0) throw Error(QStringLiteral("Invalid backup level %1").arg(level));
  Service svc(fLogin);
  Xpb spb = newBuilder(IXpbBuilder::SPB_START);
  putTag(spb.get(), isc_action_svc_nbak);
  putString(spb.get(), isc_spb_dbname, database);
  putString(spb.get(), isc_spb_nbk_file, backupFile);
  putInt(spb.get(), isc_spb_nbk_level, level);
  putString(spb.get(), isc_spb_nbk_direct, directIO ? QStringLiteral("ON") : QStringLiteral("OFF"));
  svc.start(spb.get());
  svc.waitOutput();
}

void FbNBackup::restore(const QString& database, const QStringList& files) {
  if (files.isEmpty()) throw Error(QStringLiteral("No backup files to restore"));
  Service svc(fLogin);
  Xpb spb = newBuilder(IXpbBuilder::SPB_START);
  putTag(spb.get(), isc_action_svc_nrest);
  putString(spb.get(), isc_spb_dbname, database);
  // The same tag is repeated once per file, and the items keep the order of the list, so the
  // caller must pass the chain already sorted.
  for (const QString& f : files) putString(spb.get(), isc_spb_nbk_file, f);
  svc.start(spb.get());
  svc.waitOutput();
}

}  // namespace db
