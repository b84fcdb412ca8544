// Whole-run time of three scripts under vbsrun against the reference engine (cscript under wine)
// on the same script file, in the same run:
//   vbs_loop    a loop summing 1 to 5,000,000 with arithmetic
//   vbs_concat  200,000 string concatenations (lines of 1000 characters, as a report builds them)
//   vbs_fib     recursive fib(24)
// Prints "bench NAME: ours X ms, baseline Y ms, ratio R" (R = ours / baseline), or says that the
// reference is not installed. Arguments select benchmarks by name.
//   vbs_regexp  RegExp.Replace with group references over 100,000 lines, timed inside the script,
//               against the same replacement done in C++ with QRegularExpression

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

struct Case {
    const char *name;
    const char *source;
};

const Case kCases[] = {
    {"vbs_loop", "Dim i, s\r\n"
                 "s = 0\r\n"
                 "For i = 1 To 5000000\r\n"
                 "  s = s + i * 2 - (i Mod 7)\r\n"
                 "Next\r\n"
                 "WScript.Echo s\r\n"},
    {"vbs_concat", "Dim i, s, total\r\n"
                   "s = \"\" : total = 0\r\n"
                   "For i = 1 To 200000\r\n"
                   "  s = s & Chr(65 + i Mod 26)\r\n"
                   "  If Len(s) >= 1000 Then total = total + Len(s) : s = \"\"\r\n"
                   "Next\r\n"
                   "WScript.Echo total + Len(s)\r\n"},
    {"vbs_fib", "Function fib(n)\r\n"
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

constexpr int kRegexpLines = 100000;

const char kRegexpScript[] = "Dim i, parts(), s, re, r, t\r\n"
                             "ReDim parts(99999)\r\n"
                             "For i = 0 To 99999 : parts(i) = \"item\" & i & \" = \" & (i * 7) : Next\r\n"
                             "s = Join(parts, vbLf)\r\n"
                             "Set re = New RegExp\r\n"
                             "re.Pattern = \"^item(\\d+) = (\\d+)$\"\r\n"
                             "re.Global = True : re.Multiline = True\r\n"
                             "t = Timer\r\n"
                             "For i = 1 To 10 : r = re.Replace(s, \"$2 <- $1\") : Next\r\n"
                             "t = Timer - t\r\n"
                             "WScript.Echo Len(r) & \" \" & CLng(t * 100000)\r\n";

// The script's Replace (timed by the script over ten calls, so that building the text does not
// count and Timer's coarse steps matter little) against QString::replace with the same pattern on
// the same text; milliseconds per Replace, best of three runs each.
void benchRegexp(const QString &vbsrun, const QString &dir)
{
    const QString file = dir + QStringLiteral("/vbs_regexp.vbs");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(kRegexpScript);
    f.close();
    double ours = -1;
    QByteArray out;
    qsizetype oursLength = -1;
    for (int run = 0; run < 3; ++run) {
        if (timeRun(vbsrun, {QStringLiteral("--locale"), QStringLiteral("en-US"), file}, out) < 0) {
            std::printf("bench vbs_regexp: ours failed\n");
            return;
        }
        const QList<QByteArray> parts = out.split(' ');
        const double ms = parts.value(1).toDouble() / 1000.0;
        oursLength = parts.value(0).toLongLong();
        if (ours < 0 || ms < ours)
            ours = ms;
    }
    QStringList lines;
    lines.reserve(kRegexpLines);
    for (int i = 0; i < kRegexpLines; ++i)
        lines << QStringLiteral("item%1 = %2").arg(i).arg(i * 7);
    const QString text = lines.join(QLatin1Char('\n'));
    double base = -1;
    qsizetype baseLength = 0;
    for (int run = 0; run < 3; ++run) {
        QString copy = text;
        QElapsedTimer t;
        t.start();
        const QRegularExpression re(QStringLiteral("^item(\\d+) = (\\d+)$"), QRegularExpression::MultilineOption);
        copy.replace(re, QStringLiteral("\\2 <- \\1"));
        const double ms = double(t.nsecsElapsed()) / 1e6;
        baseLength = copy.size();
        if (base < 0 || ms < base)
            base = ms;
    }
    if (oursLength != baseLength)
        std::fprintf(stderr, "bench vbs_regexp: results differ in length: ours %lld, C++ %lld\n", (long long)oursLength,
                     (long long)baseLength);
    std::printf("bench vbs_regexp: ours %.1f ms, baseline %.1f ms, ratio %.2f\n", ours, base, ours / base);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    const QString vbsrun = QCoreApplication::applicationDirPath() + QStringLiteral("/vbsrun");
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    QTemporaryDir dir;
    if (wanted.isEmpty() || wanted.contains(QStringLiteral("vbs_regexp")))
        benchRegexp(vbsrun, dir.path());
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
