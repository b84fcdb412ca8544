' Conversions: banker's rounding, kinds, overflow, type checks
WScript.Echo CInt(2.5), CInt(3.5), CInt(-2.5), CLng(1.5), CLng(-1.5), CByte(254.5), Int(-1.5), Fix(-1.5), Int(1.5)
' expect: 2 4 -2 2 -2 254 -2 -1 1
WScript.Echo Round(2.5), Round(3.5), Round(-2.5), Round(2.675, 2), Round(1.005, 2), Round(12.345, 1), TypeName(Round(2))
' expect: 2 4 -2 2.68 1 12.3 Integer
WScript.Echo CDbl("1.5"), CDbl(" 2e3 "), CLng("&H10"), CInt(True), CBool("true"), CBool(0), CBool("1"), CStr(False)
' expect: 1.5 2000 16 -1 -1 0 -1 False
WScript.Echo CSng(1 / 3), CCur(1.23456), CCur(1) / 3, TypeName(CCur(1)), CCur("12.5") * 2
' expect: 0.3333333 1.2346 0.333333333333333 Currency 25
WScript.Echo 1E+15, 123456789012345, 1234567890123456, 0.0001, 0.00001, -0.5, 1.5E-07
' expect: 1E+15 123456789012345 1.23456789012346E+15 0.0001 1E-05 -0.5 1.5E-07
WScript.Echo Hex(255), Hex(-1), Hex(CLng(-1)), Hex(65536), Oct(8), Hex(Empty), Abs(-3), Sgn(-2.5), Sgn(0)
' expect: FF FFFF FFFFFFFF 10000 10 0 3 -1 0
WScript.Echo IsNumeric("12"), IsNumeric("1e5"), IsNumeric("abc"), IsNumeric(Empty), IsNumeric(Null), IsNumeric("&HFF"), IsNumeric(" 5 ")
' expect: -1 -1 0 -1 0 -1 -1
WScript.Echo IsEmpty(Empty), IsEmpty(""), IsNull(Null), IsArray(Array()), IsObject(Nothing), IsDate("1/2/2003"), IsDate("31/12/2003"), IsDate("x")
' expect: -1 0 -1 -1 -1 -1 -1 0
WScript.Echo VarType(1), VarType(70000), VarType(1.5), VarType("s"), VarType(Empty), VarType(Null), VarType(True), VarType(Array()), VarType(CCur(1)), VarType(Now), VarType(CByte(1)), VarType(CSng(1))
' expect: 2 3 5 8 0 1 11 8204 6 7 17 4
WScript.Echo TypeName(1), TypeName(""), TypeName(Nothing), TypeName(Empty), TypeName(Null), TypeName(Array(1)), TypeName(CreateObject("Scripting.Dictionary"))
' expect: Integer String Nothing Empty Null Variant() Dictionary
On Error Resume Next
x = CInt(32768) : WScript.Echo Err.Number : Err.Clear
' expect: 6
x = CByte(-1) : WScript.Echo Err.Number : Err.Clear
' expect: 6
x = CLng("1.5.5") : WScript.Echo Err.Number : Err.Clear
' expect: 13
x = CDate("not a date") : WScript.Echo Err.Number : Err.Clear
' expect: 13
x = CInt(Null) : WScript.Echo Err.Number : Err.Clear
' expect: 94
x = CDbl("1e999") : WScript.Echo Err.Number : Err.Clear
' expect: 6
' Rnd(0) repeats the last number; before any other Rnd it is the one of the starting state.
WScript.Echo Rnd(0) = 327680 / 16777216, TypeName(Rnd(0))
' expect: -1 Single
