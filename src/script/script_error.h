#pragma once
// A compile or run-time error of a script, with VBScript's error numbers. Thrown through the
// interpreter as a C++ exception; On Error Resume Next catches it at statement boundaries unless it
// is not trappable (the time-out).

#include <QString>
#include <exception>

namespace script {

namespace err {
// Run-time errors
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int ArrayFixed = 10;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int OutOfStringSpace = 14;
constexpr int OutOfStack = 28;
constexpr int SubNotDefined = 35;
constexpr int ObjectNotSet = 91;
constexpr int ForNotInitialized = 92;
constexpr int InvalidUseOfNull = 94;
constexpr int ObjectRequired = 424;
constexpr int CannotCreateObject = 429;
constexpr int NotSupported = 438;
constexpr int NamedArgs = 446;
constexpr int ArgNotOptional = 449;
constexpr int WrongArgCount = 450;
constexpr int NotCollection = 451;
constexpr int LocaleNotSupported = 447;
constexpr int KeyExists = 457;
constexpr int UnsupportedType = 458;
constexpr int VariableUndefined = 500;
constexpr int IllegalAssignment = 501;
constexpr int UnqualifiedReference = 505;
constexpr int ClassNotDefined = 506;
constexpr int ElementNotFound = 32811;
// Compile errors
constexpr int SyntaxError = 1002;
constexpr int ExpectedColon = 1003;
constexpr int ExpectedLParen = 1005;
constexpr int ExpectedRParen = 1006;
constexpr int ExpectedIdentifier = 1010;
constexpr int ExpectedEquals = 1011;
constexpr int ExpectedIf = 1012;
constexpr int ExpectedTo = 1013;
constexpr int ExpectedEnd = 1014;
constexpr int ExpectedFunction = 1015;
constexpr int ExpectedSub = 1016;
constexpr int ExpectedThen = 1017;
constexpr int ExpectedWend = 1018;
constexpr int ExpectedLoop = 1019;
constexpr int ExpectedNext = 1020;
constexpr int ExpectedCase = 1021;
constexpr int ExpectedSelect = 1022;
constexpr int ExpectedExpression = 1023;
constexpr int ExpectedStatement = 1024;
constexpr int ExpectedEndOfStatement = 1025;
constexpr int ExpectedInteger = 1026;
constexpr int ExpectedWhileUntil = 1027;
constexpr int ExpectedWhileUntilEos = 1028;
constexpr int ExpectedWith = 1029;
constexpr int InvalidNumber = 1031;
constexpr int InvalidCharacter = 1032;
constexpr int UnterminatedString = 1033;
constexpr int InvalidMe = 1037;
constexpr int LoopWithoutDo = 1038;
constexpr int InvalidExit = 1039;
constexpr int InvalidForVariable = 1040;
constexpr int NameRedefined = 1041;
constexpr int MustBeFirst = 1042;
constexpr int ParensOnSubCall = 1044;
constexpr int ExpectedLiteral = 1045;
constexpr int ExpectedIn = 1046;
constexpr int ExpectedClass = 1047;
constexpr int MustBeInClass = 1048;
constexpr int ExpectedLetSetGet = 1049;
constexpr int ExpectedProperty = 1050;
constexpr int InconsistentPropertyArgs = 1051;
constexpr int MultipleDefault = 1052;
constexpr int InitTerminateArgs = 1053;
constexpr int PropertyNeedsArg = 1054;
constexpr int UnexpectedNext = 1055;
constexpr int DefaultPlacement = 1056;
constexpr int DefaultNotPublic = 1057;
constexpr int DefaultOnlyGet = 1058;
// Raised by the host when a script runs past its time-out (the platform's "operation aborted").
constexpr int Timeout = int(0x80004004u);
// A host object failed with a message of its own (the platform's generic failure).
constexpr int HostFailure = int(0x80004005u);
} // namespace err

// VBScript's description for an error number; "Unknown runtime error" for numbers it has none for.
QString errorDescription(int number);
bool isCompileError(int number);

class ScriptError : public std::exception {
public:
    // The description defaults to the standard one of the number. name, when given, is appended
    // to the description shown by the host as ": 'name'" (Err.Description stays without it).
    explicit ScriptError(int number, QString description = QString(), QString name = QString());

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    // Description with the offending name, as the host shows it.
    QString fullDescription() const;
    const QString &source() const noexcept { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    // Err.Raise's help file and context (empty and 0 for the engine's own errors).
    const QString &helpFile() const noexcept { return m_helpFile; }
    int helpContext() const noexcept { return m_helpContext; }
    void setHelp(const QString &file, int context)
    {
        m_helpFile = file;
        m_helpContext = context;
    }
    bool trappable() const noexcept { return m_trappable; }
    void setTrappable(bool t) { m_trappable = t; }

    // Position: filled by the innermost statement the error passes (line < 1 = not yet known).
    int line() const noexcept { return m_line; }
    int column() const noexcept { return m_column; }
    const QString &lineText() const noexcept { return m_lineText; }
    void setPosition(int line, int column, const QString &text)
    {
        m_line = line;
        m_column = column;
        m_lineText = text;
    }
    bool positioned() const noexcept { return m_line > 0; }

    const char *what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QString m_name;
    QString m_source;
    QString m_helpFile;
    int m_helpContext = 0;
    bool m_trappable = true;
    int m_line = 0;
    int m_column = 0;
    QString m_lineText;
    mutable QByteArray m_what;
};

// The Source the engine gives its own errors.
QString runtimeErrorSource();
QString compileErrorSource();

[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, const QString &name);

} // namespace script
