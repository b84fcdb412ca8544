' The byte functions see a text as its UTF-16 code units, low byte first.
WScript.Echo LenB("ABC"), LeftB("ABC", 4), RightB("ABC", 2), MidB("ABC", 3, 2), InStrB("ABC", "B"), AscB("A"), AscB(ChrB(65))
' expect: 6 AB C B 3 65 65
WScript.Echo IsNull(LenB(Null)), TypeName(LenB("A")), TypeName(AscB("A"))
' expect: -1 Long Byte
' A byte text may hold an odd number of bytes; the byte functions count and cut it exactly.
b = LeftB("ABC", 3)
WScript.Echo LenB(b), LenB(ChrB(65)), LenB(RightB("ABC", 3)), LenB(MidB("ABC", 2, 3)), LenB(LeftB(b, 5)), LenB(RightB(b, 2)), AscB(RightB(b, 1))
b2 = b : WScript.Echo InStrB(b2, ChrB(66)), LenB(b2)
' expect: 3 1 3 3 3 2 66
' expect: 3 3
' Arguments built-ins cannot take.
On Error Resume Next
x = LeftB("ABC", -1) : WScript.Echo Err.Number : Err.Clear
x = Sgn(Null) : WScript.Echo Err.Number : Err.Clear
x = Replace(Null, "a", "b") : WScript.Echo Err.Number : Err.Clear
x = RGB(-1, 0, 0) : WScript.Echo Err.Number : Err.Clear
Call CInt("5") : WScript.Echo Err.Number : Err.Clear
x = Filter(Null, "a") : WScript.Echo Err.Number : Err.Clear
x = DateValue(Null) : WScript.Echo Err.Number : Err.Clear
x = DateValue(44000) : WScript.Echo Err.Number : Err.Clear
x = Join(Array(1, Null)) : WScript.Echo Err.Number : Err.Clear
x = DateAdd("d", Null, Now) : WScript.Echo Err.Number : Err.Clear
x = MonthName(1, Null) : WScript.Echo Err.Number : Err.Clear
' expect: 5
' expect: 94
' expect: 94
' expect: 5
' expect: 458
' expect: 94
' expect: 94
' expect: 13
' expect: 13
' expect: 94
' expect: 94
' Mid reports a Null position or length before converting the other; Split compares only as binary or text.
x = Mid("abc", "x", Null) : WScript.Echo Err.Number : Err.Clear
x = Mid("abc", "x", 1) : WScript.Echo Err.Number : Err.Clear
x = Split("a,b", ",", -1, 2) : WScript.Echo Err.Number : Err.Clear
x = Split("a,B", "b", -1, 1) : WScript.Echo Err.Number, UBound(x) : Err.Clear
' expect: 94
' expect: 13
' expect: 5
' expect: 0 1
' Randomize gives no value to an expression: the call is a type mismatch and the target keeps its value.
x = 7 : x = Randomize(1) : WScript.Echo Err.Number, x : Err.Clear
Randomize 1 : Call Randomize(2) : WScript.Echo Err.Number
' expect: 13 7
' expect: 0
