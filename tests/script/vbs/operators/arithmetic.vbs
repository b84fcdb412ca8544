' Arithmetic: results, result kinds, promotion on overflow, "+" against "&"
' The sign binds tighter than ^, and ^ goes left to right.
WScript.Echo 1 + 2, 7 \ 2, -7 \ 2, 7 Mod -3, -7 Mod 3, 2 ^ 10, -2 ^ 2, 10 / 4, 2 ^ -1, 2 ^ 3 ^ 2, -3 ^ 2
' expect: 3 3 -3 1 -1 1024 4 2.5 0.5 64 9
WScript.Echo TypeName(32767 + 1), TypeName(1 + 1), TypeName(2147483647 + 1), TypeName(CByte(1) + CByte(1)), TypeName(CByte(200) + CByte(100))
' expect: Long Integer Double Byte Integer
WScript.Echo "1" + 2, TypeName("1" + 2), "a" + "b", "a" & 1, 1 & 2, "a" + Empty
' expect: 3 Double ab a1 12 a
WScript.Echo TypeName(Empty + Empty), IsNull(Null + 1), "x" & Null, IsNull(Null & Null), TypeName(-Empty)
' expect: Integer -1 x -1 Integer
WScript.Echo True + True, TypeName(True + True), TypeName(CSng(1) + 1), TypeName(CSng(1) + CLng(1)), TypeName(CCur(1) + 1.5)
' expect: -2 Integer Single Double Currency
WScript.Echo #1/2/2003# + 1, TypeName(#1/2/2003# - #1/1/2003#), #1/2/2003# - #1/1/2003#, TypeName(#1/2/2003# - 1)
' expect: 1/3/2003 Double 1 Date
WScript.Echo 0.1 + 0.2, 1 / 3, 1E+20 * 10, 123456789 * 1000, -32768 \ 1, TypeName(-32768)
' expect: 0.3 0.333333333333333 1E+21 123456789000 -32768 Long
WScript.Echo 5.5 \ 2, 6.5 \ 2, 7.5 Mod 2, TypeName(7 \ 2), TypeName(70000 \ 2)
' expect: 3 3 0 Integer Long
