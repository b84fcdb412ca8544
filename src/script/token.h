#pragma once
// Tokens of VBScript source. Keywords that VBScript also accepts as names (Get, Default, Preserve,
// Explicit, Error, Step, Resume, Erase, Randomize, Execute) are lexed as identifiers and recognised
// by the parser where they mean something.

#include <QString>
#include <cstdint>

namespace script {

enum class Tok : std::uint8_t {
    End,
    Newline,
    Colon,
    Ident,
    Integer, // number without fraction or exponent: Integer, Long or (too large) Double
    Float,
    String,
    DateLit,
    LParen,
    RParen,
    Comma,
    Dot,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    // keywords
    KwAnd,
    KwByRef,
    KwByVal,
    KwCall,
    KwCase,
    KwClass,
    KwConst,
    KwDim,
    KwDo,
    KwEach,
    KwElse,
    KwElseIf,
    KwEmpty,
    KwEnd,
    KwEqv,
    KwExit,
    KwFalse,
    KwFor,
    KwFunction,
    KwGoto,
    KwIf,
    KwImp,
    KwIn,
    KwIs,
    KwLet,
    KwLoop,
    KwMe,
    KwMod,
    KwNew,
    KwNext,
    KwNot,
    KwNothing,
    KwNull,
    KwOn,
    KwOption,
    KwOr,
    KwPrivate,
    KwProperty,
    KwPublic,
    KwReDim,
    KwSelect,
    KwSet,
    KwSub,
    KwThen,
    KwTo,
    KwTrue,
    KwUntil,
    KwWend,
    KwWhile,
    KwWith,
    KwXor,
};

struct Token {
    Tok type = Tok::End;
    int line = 1;   // 1-based
    int column = 1; // 1-based
    bool spaceBefore = false;
    QString text; // identifier (as written), string contents, date literal text
    double number = 0;
    std::int64_t integer = 0;
};

} // namespace script
