' Statement layouts VBScript accepts besides the usual ones.
If False Then x = 1 Else x = 2 End If
WScript.Echo x
' expect: 2
If False Then
  x = 3
Else x = 4 End If
WScript.Echo x
' expect: 4
Function Pick(v)
  Select Case v
    Case 1  Pick = "one"
    Case 2: Pick = "two"
    Case Else Pick = "other"
  End Select
End Function
WScript.Echo Pick(1), Pick(2), Pick(3)
' expect: one two other
Dim y
Sub OneLine() y = "one line" End Sub
OneLine : WScript.Echo y
' expect: one line
' A procedure inside a block of the top-level code is defined all the same.
If False Then
Sub Hidden
  WScript.Echo "hidden called"
End Sub
End If
Hidden
' expect: hidden called
' Of two definitions the last wins.
Sub Twice : WScript.Echo "first" : End Sub
Sub Twice : WScript.Echo "second" : End Sub
Twice
' expect: second
Stop
' The sign binds tighter than ^; Not on the right of a comparison takes the rest of it.
WScript.Echo -3 ^ 2, 2 ^ 3 ^ 2, True = Not False, 1 <> Not 0 = 0
' expect: 9 64 -1 -1
Class Box
  Private m_items(1)
  Public Default Property Get Item(i) : Item = m_items(i) : End Property
  Public Sub Fill : m_items(0) = "a" : m_items(1) = "b" : End Sub
  Public Function Both : Both = Me(0) & Me(1) : End Function
  Public Property Get Name : Name = "box" : End Property
End Class
Set bx = New Box : bx.Fill
WScript.Echo bx.Both, (New Box).Name
' expect: ab box
Dim Property : Property = "a name"
WScript.Echo Property
' expect: a name
Function Mark(a) : a(0) = "marked" : Mark = 1 : End Function
arr = Array("x")
r = (Mark)(arr)
WScript.Echo arr(0)
' expect: marked
