' Arrays: Array(), bounds, multi-dimensional, dynamic, For Each, value semantics
a = Array(10, 20, 30)
WScript.Echo LBound(a), UBound(a), a(1), UBound(Array()), IsArray(a)
' expect: 0 2 20 -1 -1
Dim grid(2, 3)
For i = 0 To 2 : For j = 0 To 3 : grid(i, j) = i * 10 + j : Next : Next
s = 0 : For Each v In grid : s = s + v : Next
WScript.Echo grid(2, 3), UBound(grid, 2), s
' expect: 23 3 138
Dim dyn()
ReDim dyn(2, 1)
dyn(2, 1) = "x"
ReDim Preserve dyn(2, 4)
WScript.Echo dyn(2, 1), UBound(dyn, 2)
' expect: x 4
nested = Array(Array(1, 2), Array(3, 4))
WScript.Echo nested(1)(0), UBound(nested(0))
' expect: 3 1
Function MakeArr() : MakeArr = Array("p", "q") : End Function
WScript.Echo MakeArr()(1), Join(MakeArr(), "")
' expect: q pq
Sub Fill(arr) : arr(0) = "filled" : End Sub
b = Array("empty") : Fill b : WScript.Echo b(0)
' expect: filled
copy = b : copy(0) = "changed" : WScript.Echo b(0), copy(0)
' expect: filled changed
t = "" : For Each v In a : t = t & v : a(0) = 0 : Next : WScript.Echo t
' expect: 102030
On Error Resume Next
x = a(3) : WScript.Echo Err.Number : Err.Clear
' expect: 9
x = grid(1) : WScript.Echo Err.Number : Err.Clear
' expect: 9
x = UBound(a, 2) : WScript.Echo Err.Number : Err.Clear
' expect: 9
ReDim Preserve grid(1, 1) : WScript.Echo Err.Number : Err.Clear
' expect: 10
x = UBound(5) : WScript.Echo Err.Number : Err.Clear
' expect: 13
