#pragma once
// Shared ground of the libcurl clients (FTP, HTTP, SMTP). Only platform/ includes this.
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform::curlcommon {

// libcurl's process-wide initialisation, once.
inline void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* aCurl) const { curl_easy_cleanup(aCurl); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* aList) const { curl_slist_free_all(aList); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Appends a line to a list; the list stays whole and aOutOfMemory is raised when libcurl
// cannot allocate.
inline void Append(Slist& aList, const QByteArray& aLine, const QString& aOutOfMemory) {
  curl_slist* next = curl_slist_append(aList.get(), aLine.constData());
  if (!next) throw Error(aOutOfMemory);
  aList.release();
  aList.reset(next);
}

}  // namespace platform::curlcommon
