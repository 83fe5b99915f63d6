/*
 * Checks which configured key values are accepted and how errors raised before a connection are
 * reported. Name and value are placed in the settings, New creates the object, and Execute reads
 * and validates them; until then no key name is active. The handler for a connection is called
 * directly, and Guard is tried with a function that throws, so no database is needed.
 */
#include "foundation/Quarlink.DataBase.Crypto.h"

#include "foundation/Settings.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kKeyError = QStringLiteral("Key value must be 32byte length (ANSI string) or 32bytes array of int");

// Builds a comma-separated list with one item that may differ: items(3, "7", 1, "zz") gives
// 7,zz,7. The default position -1 matches no index, so all items are alike.
QString items(int aCount, const QString& aItem, int aOddAt = -1, const QString& aOdd = {}) {
  QStringList list;
  for (int i = 0; i < aCount; ++i) list << (i == aOddAt ? aOdd : aItem);
  return list.join(u',');
}

TEST(QuarlinkCrypto, KeyValueForms) {
  // A value passes either as 32 characters after trimming or as 32 numbers separated by commas.
  // With semicolons the list is a text of 63 characters without a comma, so it fits neither form.
  struct Case {
    const char* what;
    QString value;
    bool ok;
  } cases[] = {
      {"32-character text", QStringLiteral("0123456789abcdef0123456789ABCDEF"), true},
      {"32-character text with blanks around", QStringLiteral("  0123456789abcdef0123456789ABCDEF "), true},
      {"31-character text", QStringLiteral("0123456789abcdef0123456789ABCDE"), false},
      {"32 decimal items", items(32, QStringLiteral("7")), true},
      {"32 hexadecimal items, blanks inside", items(32, QStringLiteral(" 0x1F")), true},
      {"$ prefix", items(32, QStringLiteral("$ff")), true},
      {"hexadecimal above 255", items(32, QStringLiteral("0x01"), 5, QStringLiteral("0x1FF")), true},
      {"31 items", items(31, QStringLiteral("0x01")), false},
      {"33 items", items(33, QStringLiteral("1")), false},
      {"one item not a number", items(32, QStringLiteral("0x01"), 7, QStringLiteral("zz")), false},
      {"one empty item", items(32, QStringLiteral("1"), 0, QString()), false},
      {"semicolons do not separate", items(32, QStringLiteral("1")).replace(u',', u';'), false},
      {"empty", QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The blanks around KEY must be gone from ActiveKeyName after Execute. The override has to
    // stay alive until then, so it is declared inside the loop body.
    Settings::Override o({{QString::fromLatin1(Settings::kDbKeyName), QStringLiteral(" KEY ")},
                          {QString::fromLatin1(Settings::kDbKeyValue), c.value}});
    std::shared_ptr<iCrypto> crypto = TQuarlinkCrypto::New();
    EXPECT_EQ(crypto->ActiveKeyName(), QByteArray());
    if (c.ok) {
      EXPECT_NO_THROW(crypto->Execute());
      EXPECT_EQ(crypto->ActiveKeyName(), QByteArray("KEY"));
    } else {
      try {
        crypto->Execute();
        ADD_FAILURE() << "accepted";
      } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), kKeyError);
      }
    }
  }
}

TEST(QuarlinkCrypto, BeforeConnectWrapsWhatFailsInside) {
  std::shared_ptr<iCrypto> crypto = TQuarlinkCrypto::New();
  db::Connection c;
  TEvBeforeConnect handler = crypto->BeforeConnect();
  ASSERT_TRUE(handler);
  EXPECT_NO_THROW(handler(c));
  TEvBeforeConnect failing = TQuarlinkCrypto::Guard([](db::Connection&) { throw platform::Error(QStringLiteral("sem chave")); });
  try {
    failing(c);
    FAIL() << "no error";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("BeforeConnect error:sem chave"));
  }
}

}  // namespace
