#pragma once
// Shared ground of the Firebird code of the data layer (connections and services).
// Only platform/db includes this header.
#include "platform/db/Types.h"

#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Text of a status vector as the client formats it.
QString statusText(const Firebird::IStatus* status);
int statusCode(const Firebird::IStatus* status);  // first gds code, 0 when none

// Status wrapper that throws db::Error with the server's text.
class Status {
public:
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper* operator&() { return &fWrapper; }
  Firebird::ThrowStatusWrapper& wrapper() { return fWrapper; }

private:
  Firebird::IStatus* fStatus;
  Firebird::ThrowStatusWrapper fWrapper;
};

// Firebird 3 servers fail hard on user names over 31 bytes (UTF-8); refuse them before any
// attachment or service call. Empty names pass (the caller decides what empty means).
void checkUserName(const QString& userName);

// Runs f, turning a Firebird::FbException into db::Error (prefix, when given, goes first).
template <class F>
auto guarded(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Firebird::FbException& e) {
    throw Error(statusText(e.getStatus()), statusCode(e.getStatus()));
  }
}

}  // namespace db::fb
