' Logical operators on booleans and integers, Null three-valued logic, comparison rules
WScript.Echo True And False, True Or False, True Xor True, Not True, 12 And 10, 12 Or 3, Not 0, 5 Eqv 3, 0 Imp 7
' expect: 0 -1 0 0 8 15 -1 -7 -1
WScript.Echo CStr(False And Null), IsNull(True And Null), CStr(True Or Null), IsNull(False Or Null), IsNull(Not Null), 0 And Null
' expect: False -1 True -1 -1 0
n = 1 : t = "a"
WScript.Echo "abc" < "abd", "B" < "a", n < t, "10" < 9, Empty = 0, Empty = "", IsNull(Null = Null), IsNull(1 < Null)
' expect: -1 -1 -1 0 -1 -1 -1 -1
WScript.Echo 1 = 1.0, CSng(0.1) = 0.1, #1/1/2003# < #1/2/2003#, "a" = "A", StrComp("a", "A", 1)
' expect: -1 -1 -1 0 0
' A Single compares at its own precision, also against a Double.
WScript.Echo CSng(0.001 * 0.001) = 0.000001, 0.1 < CSng(0.1), CSng(0.1) = 0.1000001, CSng(1) < 1.00000001, CDbl(CSng(0.1)) = 0.1
' expect: -1 0 0 0 0
x = 5 : y = "5"
WScript.Echo x = y, x < y, CStr(x) = y, x = CInt(y)
' expect: 0 -1 -1 -1
Set a = CreateObject("Scripting.Dictionary") : Set b = a : Set c = CreateObject("Scripting.Dictionary")
WScript.Echo a Is b, a Is c, Nothing Is Nothing, Not (a Is Nothing)
' expect: -1 0 -1 -1
' And/Or evaluate both sides
Function Touch(v) : n = n + 1 : Touch = v : End Function
n = 0 : r = Touch(False) And Touch(True) : WScript.Echo n
' expect: 2
