' Dim, ReDim (Preserve), Erase, Const, Set, implicit variables, Execute, Eval
Const Pi = 3.14, Name = "x", Neg = -5
WScript.Echo Pi, Name, Neg, TypeName(Pi)
' expect: 3.14 x -5 Double
Dim a(2), b()
a(0) = 1 : a(2) = 3
WScript.Echo UBound(a), a(0) + a(2), IsEmpty(a(1)), IsArray(b)
' expect: 2 4 -1 -1
ReDim b(1) : b(0) = "p" : b(1) = "q"
ReDim Preserve b(3)
WScript.Echo UBound(b), b(0) & b(1), IsEmpty(b(3))
' expect: 3 pq -1
ReDim b(1)
WScript.Echo IsEmpty(b(0))
' expect: -1
Erase a
WScript.Echo UBound(a), IsEmpty(a(0))
' expect: 2 -1
Dim m(1, 2)
m(1, 2) = "corner" : m(0, 0) = "origin"
WScript.Echo UBound(m, 1), UBound(m, 2), m(1, 2), m(0, 0)
' expect: 1 2 corner origin
c = Array(1, 2) : d = c : d(0) = 99
WScript.Echo c(0), d(0)
' expect: 1 99
undeclared = undeclared & "z"
WScript.Echo undeclared
' expect: z
Execute "q = 6 * 7"
WScript.Echo q, Eval("q + 1"), Eval("q = 42")
' expect: 42 43 -1
ExecuteGlobal "Function Twice(v) : Twice = v * 2 : End Function"
WScript.Echo Twice(21)
' expect: 42
