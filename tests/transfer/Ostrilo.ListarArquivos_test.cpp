/*
 * Checks how extension filters are normalised and which files of a folder are then listed. Filters
 * add up over calls to SetExtensao(), and Executar() hands the full paths back through a shared
 * list. Subfolders are left out, and an unset folder means the program folder.
 */
#include "transfer/Ostrilo.ListarArquivos.h"

#include "foundation/Paths.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

// Makes failed comparisons show the text in quotes instead of a raw dump.
inline void PrintTo(const QString& aText, std::ostream* aOut) { *aOut << '"' << aText.toStdString() << '"'; }

namespace {

// The listing order is not part of what is tested, so both sides are sorted before they are
// compared.
QStringList sorted(QStringList a) {
  a.sort();
  return a;
}

}  // namespace

TEST(ListarArquivos, ExtensionsAreStoredOnceUpperCasedWithADot) {
  struct Case {
    QStringList calls;
    QStringList expected;
  };
  // " txt ", "TXT" and "*.txt" all become ".TXT" and are stored once. A semicolon separates
  // several extensions in one call, and an empty text adds none.
  const Case cases[] = {
      {{".txt"}, {".TXT"}},
      {{"*.TXT"}, {".TXT"}},
      {{" txt ", "TXT", "*.txt"}, {".TXT"}},
      {{"txt;sql"}, {".TXT", ".SQL"}},
      {{"*.txt;*.sql", "SQL"}, {".TXT", ".SQL"}},
      {{""}, {}},
  };
  for (const Case& c : cases) {
    TOstriloListarArquivos r{QString()};
    for (const QString& call : c.calls) r.SetExtensao(call);
    EXPECT_EQ(r.ListaExtensoes(), c.expected) << c.calls.join('|').toStdString();
  }
}

TEST(ListarArquivos, ListsTheFolderFilesByExtensionWithoutSubfolders) {
  const QString dir = testsupport::tempDir(QStringLiteral("listar"));
  for (const char* name : {"a.txt", "b.Sql", "c.zip", ".oculto.sql", "semext"}) {
    QFile f(dir + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A folder named like an SQL file, with a real one inside, shows that neither folders nor their
  // contents are listed.
  ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("sub.sql")));
  ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("sub.sql/d.sql")));
  auto full = [&](const char* aName) { return dir + QLatin1Char('/') + QString::fromLatin1(aName); };

  std::shared_ptr<QStringList> lista;
  EXPECT_EQ(TOstriloListarArquivos::New(QString())->SetPasta(dir).SetExtensao(QStringLiteral("txt;sql")).Executar(lista),
            QString());
  ASSERT_TRUE(lista);
  EXPECT_EQ(sorted(*lista), sorted({full("a.txt"), full("b.Sql"), full(".oculto.sql")}));

  // No extension: every file, hidden ones included; an existing list is emptied first.
  *lista = QStringList{QStringLiteral("velho")};
  // The slash at the end must not appear twice in the returned paths.
  TOstriloListarArquivos::New(QString())->SetPasta(dir + QLatin1Char('/')).Executar(lista);
  EXPECT_EQ(sorted(*lista), sorted({full("a.txt"), full("b.Sql"), full("c.zip"), full(".oculto.sql"), full("semext")}));

  // Empty folder: the program folder.
  Paths::ProgramDirScope scope(dir);
  TOstriloListarArquivos::New(QString())->SetExtensao(QStringLiteral("zip")).Executar(lista);
  EXPECT_EQ(*lista, QStringList{full("c.zip")});

  // A missing folder is no error: the list is emptied, including the c.zip left from the call
  // above.
  TOstriloListarArquivos::New(QString())->SetPasta(dir + QStringLiteral("/naoexiste")).Executar(lista);
  EXPECT_TRUE(lista->isEmpty());
}
