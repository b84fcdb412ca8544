' A copy of a fixed-size array is an ordinary array.
Dim fixed(2), copy
copy = fixed
copy = 5
WScript.Echo copy
' expect: 5
' Elements of arrays held in arrays are assigned in place.
x = Array(Array("a", 0))
x(0)(1) = 5
Set x(0)(0) = Nothing
WScript.Echo x(0)(1), x(0)(0) Is Nothing
' expect: 5 -1
' An array element passed ByRef is written back; in parentheses it goes by value.
Sub Change(v) : v = "changed" : End Sub
y = Array("old", "old")
Change y(0)
Change (y(1))
WScript.Echo y(0), y(1)
' expect: changed old
' A class resizes its member array inside a method.
Class Stack
  Private m_items()
  Public Count
  Private Sub Class_Initialize : Count = 0 : ReDim m_items(0) : End Sub
  Public Sub Push(v)
    ReDim Preserve m_items(Count)
    m_items(Count) = v
    Count = Count + 1
  End Sub
  Public Function Top : Top = m_items(Count - 1) : End Function
End Class
Set st = New Stack
st.Push "a" : st.Push "b" : st.Push "c"
WScript.Echo st.Count, st.Top
' expect: 3 c
On Error Resume Next
x = Array(42)
x(0)(0) = 5 : WScript.Echo Err.Number : Err.Clear
Dim still(1)
ReDim still("abc") : WScript.Echo Err.Number : Err.Clear
' expect: 13
' expect: 10
' A fixed-size global array exists from its Dim on; running that Dim again keeps its elements.
WScript.Echo TypeName(early), IsArray(early)
Sub Fill : early(1) = "kept" : End Sub
For i = 1 To 2
    Dim early(2)
    If i = 1 Then Fill
Next
WScript.Echo TypeName(early), UBound(early), early(1)
' expect: Empty 0
' expect: Variant() 2 kept
