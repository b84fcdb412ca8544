// Whole-run time of three scripts under vbsrun against the reference engine (cscript under wine)
// on the same script file, in the same run:
//   vbs_loop    a loop summing 1 to 5,000,000 with arithmetic
//   vbs_concat  200,000 string concatenations (lines of 1000 characters, as a report builds them)
//   vbs_fib     recursive fib(24)
// Prints "bench NAME: ours X ms, baseline Y ms, ratio R" (R = ours / baseline), or says that the
// reference is not installed. Arguments select benchmarks by name.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Case {
    const char *name;
    const char *source;
};

const Case kCases[] = {
    {"vbs_loop",
     "Dim i, s\r\n"
     "s = 0\r\n"
     "For i = 1 To 5000000\r\n"
     "  s = s + i * 2 - (i Mod 7)\r\n"
     "Next\r\n"
     "WScript.Echo s\r\n"},
    {"vbs_concat",
     "Dim i, s, total\r\n"
     "s = \"\" : total = 0\r\n"
     "For i = 1 To 200000\r\n"
     "  s = s & Chr(65 + i Mod 26)\r\n"
     "  If Len(s) >= 1000 Then total = total + Len(s) : s = \"\"\r\n"
     "Next\r\n"
     "WScript.Echo total + Len(s)\r\n"},
    {"vbs_fib",
     "Function fib(n)\r\n"
     "  If n < 2 Then fib = n Else fib = fib(n - 1) + fib(n - 2)\r\n"
     "End Function\r\n"
     "WScript.Echo fib(24)\r\n"},
};

// Runs a program to its end; milliseconds, or -1 when it failed. out gets its standard output.
double timeRun(const QString &program, const QStringList &args, QByteArray &out, const QString &workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    out = p.readAllStandardOutput().trimmed();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    const QString vbsrun = QCoreApplication::applicationDirPath() + QStringLiteral("/vbsrun");
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    QTemporaryDir dir;
    bool warmed = false;
    for (const Case &c : kCases) {
        const QString name = QString::fromLatin1(c.name);
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        const QString file = dir.filePath(name + QStringLiteral(".vbs"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(c.source);
        f.close();
        QByteArray ours;
        const double oursMs = timeRun(vbsrun, {QStringLiteral("--locale"), QStringLiteral("en-US"), file}, ours);
        if (oursMs < 0) {
            std::printf("bench %s: ours failed\n", c.name);
            continue;
        }
        if (wine.isEmpty()) {
            std::printf("bench %s: ours %.1f ms, baseline n/a (reference engine not installed), ratio n/a\n", c.name,
                        oursMs);
            continue;
        }
        QByteArray theirs;
        // The reference engine does not take host paths: it runs in the folder on the bare name.
        const QStringList wineArgs{QStringLiteral("cscript"), QStringLiteral("//nologo"),
                                   name + QStringLiteral(".vbs")};
        if (!warmed) {
            // The first start of wine sets up its server and prefix; that is not the engine's time.
            QByteArray ignored;
            timeRun(wine, wineArgs, ignored, dir.path());
            warmed = true;
        }
        const double baseMs = timeRun(wine, wineArgs, theirs, dir.path());
        if (baseMs < 0) {
            std::printf("bench %s: ours %.1f ms, baseline n/a (reference engine failed), ratio n/a\n", c.name, oursMs);
            continue;
        }
        if (ours != theirs)
            std::fprintf(stderr, "bench %s: outputs differ: ours '%s', reference '%s'\n", c.name, ours.constData(),
                         theirs.constData());
        std::printf("bench %s: ours %.1f ms, baseline %.1f ms, ratio %.2f\n", c.name, oursMs, baseMs, oursMs / baseMs);
    }
    return 0;
}
