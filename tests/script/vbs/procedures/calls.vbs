' Subs and Functions: ByRef by default, ByVal, parentheses forcing by value, Call, recursion
Sub AddOne(n) : n = n + 1 : End Sub
Sub AddOneByVal(ByVal n) : n = n + 1 : End Sub
x = 1
AddOne x : WScript.Echo x
' expect: 2
AddOne (x) : WScript.Echo x
' expect: 2
Call AddOne(x) : WScript.Echo x
' expect: 3
AddOneByVal x : WScript.Echo x
' expect: 3
AddOne x + 0 : WScript.Echo x
' expect: 3
Function Fact(n)
    If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function
WScript.Echo Fact(10), Fact(20)
' expect: 3628800 2.43290200817664E+18
Function Early(v)
    Early = "start"
    If v Then Exit Function
    Early = "end"
End Function
WScript.Echo Early(True), Early(False)
' expect: start end
Function NoResult() : End Function
WScript.Echo IsEmpty(NoResult()), IsEmpty(NoResult)
' expect: -1 -1
Sub Swap(a, b) : t = a : a = b : b = t : End Sub
p = "left" : q = "right" : Swap p, q : WScript.Echo p, q
' expect: right left
Function Outer() : Outer = Inner() & "!" : End Function
Function Inner() : Inner = "inner" : End Function
WScript.Echo Outer
' expect: inner!
Function Local() : Dim g : g = "local" : Local = g : End Function
g = "global" : WScript.Echo Local(), g
' expect: local global
Sub SetGlobal : g = "changed" : End Sub
SetGlobal : WScript.Echo g
' expect: changed
Set r = GetRef("Fact") : WScript.Echo r(5)
' expect: 120
