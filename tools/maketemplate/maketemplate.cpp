// Makes and inspects the encoded database template that ships beside the program.
//   maketemplate encode DB TEMPLATE         encodes a database file into a template
//   maketemplate decode TEMPLATE OUT        decodes a template back into a file
//   maketemplate build TEMPLATE SQLFILE...  runs the SQL files (in one transaction) on a new,
//                                           empty database and encodes it into TEMPLATE
// Templates are made with the program's own key text. Exit status 0 on success, 1 on failure,
// 2 on wrong usage. A template that is made is decoded again and compared before it is kept.

#include "codec/en_dec_compress.h"
#include "core/errors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

void fail(const QString &message) { throw core::Error(message); }

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read \"%1\": %2").arg(path, file.errorString()));
    return file.readAll();
}

// Writes the template through a temporary file so that a failed run never leaves a half-made
// template where the build expects a finished one.
void writeTemplate(const QByteArray &content, const QString &templatePath)
{
    if (content.isEmpty())
        fail(QStringLiteral("the database is empty; there is nothing to encode"));
    QBuffer source;
    source.setData(content);
    source.open(QIODevice::ReadOnly);
    QBuffer encoded;
    encoded.open(QIODevice::ReadWrite);
    codec::EncodeStream(source, encoded, codec::TemplateKeyText());

    QBuffer check;
    check.open(QIODevice::ReadWrite);
    encoded.seek(0);
    codec::DecodeStream(encoded, check, codec::TemplateKeyText());
    if (check.data() != content)
        fail(QStringLiteral("the template does not decode to the database it was made from"));

    QSaveFile out(templatePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(encoded.data()) != encoded.size() || !out.commit())
        fail(QStringLiteral("cannot write \"%1\": %2").arg(templatePath, out.errorString()));
}

void exec(sqlite3 *db, const QByteArray &sql, const QString &where)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        fail(QStringLiteral("%1: %2").arg(where, text));
    }
}

QByteArray buildDatabase(const QStringList &sqlFiles)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("cannot make a temporary folder: %1").arg(dir.errorString()));
    const QString path = dir.filePath(QStringLiteral("template.db"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        fail(QStringLiteral("cannot create \"%1\": %2").arg(path, text));
    }
    try {
        exec(db, "BEGIN", path);
        for (const QString &file : sqlFiles)
            exec(db, readAll(file), file);
        exec(db, "COMMIT", path);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        throw;
    }
    if (sqlite3_close(db) != SQLITE_OK)
        fail(QStringLiteral("cannot close \"%1\"").arg(path));
    return readAll(path);
}

int usage()
{
    std::fputs("usage: maketemplate encode DB TEMPLATE\n"
               "       maketemplate decode TEMPLATE OUT\n"
               "       maketemplate build TEMPLATE SQLFILE...\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("encode") && args.size() == 2) {
            if (!QFileInfo::exists(args[0]))
                fail(QStringLiteral("File \"%1\" not found").arg(args[0]));
            writeTemplate(readAll(args[0]), args[1]);
        } else if (command == QLatin1String("decode") && args.size() == 2) {
            codec::DecodeFile(args[0], args[1], codec::TemplateKeyText());
        } else if (command == QLatin1String("build") && args.size() >= 2) {
            writeTemplate(buildDatabase(args.mid(1)), args[0]);
        } else {
            return usage();
        }
    } catch (const core::Error &e) {
        std::fprintf(stderr, "maketemplate: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
