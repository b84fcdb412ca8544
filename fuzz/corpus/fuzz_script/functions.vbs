' String functions
s = "Hello, World"
WScript.Echo Len(s), Left(s, 5), Right(s, 5), Mid(s, 8), Mid(s, 8, 3), Mid(s, 50) = ""
' expect: 12 Hello World World Wor -1
WScript.Echo InStr(s, "o"), InStr(6, s, "o"), InStr(s, "z"), InStr(1, s, "WORLD", 1), InStr(s, ""), InStrRev(s, "o"), InStrRev(s, "o", 5)
' expect: 5 9 0 8 1 9 5
WScript.Echo Replace(s, "o", "0"), Replace(s, "O", "_", 1, -1, 1), Replace(s, "l", "L", 5), Replace("aaa", "a", "b", 1, 2)
' expect: Hell0, W0rld Hell_, W_rld o, WorLd bba
parts = Split("a,b,,c", ",")
WScript.Echo UBound(parts), Join(parts, "|"), UBound(Split("")), Join(Split("a b c"), "-"), Join(Split("a,b,c", ",", 2), "+")
' expect: 3 a|b||c -1 a-b-c a+b,c
WScript.Echo Join(Filter(Array("apple", "pear", "grape"), "ap")), Join(Filter(Array("apple", "pear"), "ap", False))
' expect: apple grape pear
WScript.Echo StrComp("a", "b"), StrComp("b", "a"), StrComp("A", "a"), StrComp("A", "a", vbTextCompare), StrReverse("abc")
' expect: -1 1 -1 0 cba
WScript.Echo UCase("mixed Case"), LCase("MIXED"), "[" & Trim("  x  ") & "]", "[" & LTrim("  x ") & "]", "[" & RTrim(" x  ") & "]"
' expect: MIXED CASE mixed [x] [x ] [ x]
WScript.Echo "[" & Space(3) & "]", String(3, "ab"), String(2, 65), Asc("A"), AscW("A"), Chr(66), ChrW(1046)
' expect: [   ] aaa AA 65 65 B Ж
WScript.Echo UCase("привет"), LCase("ПРИВЕТ"), Len("привет"), Left("привет", 3)
' expect: ПРИВЕТ привет 6 при
WScript.Echo IsNull(Left(Null, 1)), IsNull(Len(Null)), IsNull(UCase(Null)), Len(123), Len(Empty)
' expect: -1 -1 -1 3 0
WScript.Echo Escape("a b&ü"), Unescape("a%20b%26%FC")
' expect: a%20b%26%FC a b&ü
On Error Resume Next
x = Left("abc", -1) : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = Mid("abc", 0) : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = Asc("") : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = Chr(300) : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = Space(-1) : WScript.Echo Err.Number : Err.Clear
' expect: 5
