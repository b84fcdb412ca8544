// vbsrun [--db FILE] [--locale ru-RU|en-US] [--timeout MS] script.vbs
// Runs a script as a user command would run in the program, printing WScript.Echo and the display
// object's output to standard output, and a failing script's error box to standard error.

#include "runner.h"
#include "script_file.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

// Writes the line as UTF-8 followed by a newline and flushes at once, so lines on standard output
// and standard error appear in the order they were written.
void writeLine(FILE *f, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

int usage()
{
    writeLine(stderr, QStringLiteral("usage: vbsrun [--db FILE] [--locale ru-RU|en-US] [--timeout MS] script.vbs"));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    vbsrun::RunOptions options;
    QString dbFile;
    QString file;
    // An option takes the next argument as its value. An option given as the last argument, an
    // unknown word starting with --, or a second file name each end the run with the usage text
    // and status 2. For example, --timeout 5000 sets timeoutMs to 5000, and a value that is not a
    // number becomes 0 through toInt.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--db") && i + 1 < args.size())
            dbFile = args[++i];
        else if (a == QLatin1String("--locale") && i + 1 < args.size())
            options.localeName = args[++i];
        else if (a == QLatin1String("--timeout") && i + 1 < args.size())
            options.timeoutMs = args[++i].toInt();
        else if (a.startsWith(QLatin1String("--")))
            return usage();
        else if (file.isEmpty())
            file = a;
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        writeLine(stderr, QStringLiteral("vbsrun: cannot read %1").arg(file));
        return 2;
    }
    options.scriptName = file;
    options.dbPath = dbFile;
    QString warning;
    // decodeScript turns the raw bytes into text and may set a warning, which is printed without
    // stopping the run.
    const QString source = vbsrun::decodeScript(f.readAll(), &warning);
    if (!warning.isEmpty())
        writeLine(stderr, QStringLiteral("vbsrun: %1: warning: %2").arg(file, warning));
    const vbsrun::RunResult r =
        vbsrun::runScript(source, options, [](const QString &line) { writeLine(stdout, line); });
    if (!r.errorText.isEmpty())
        writeLine(stderr, r.errorNumber != 0 ? r.errorText : QStringLiteral("vbsrun: ") + r.errorText);
    // The exit status comes from the run result.
    return r.exitCode;
}
