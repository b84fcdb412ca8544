' Classes: fields, properties, default member, Me, Initialize and Terminate, New
Class Counter
    Private m_count
    Public Name
    Private Sub Class_Initialize() : m_count = 0 : Name = "c" : WScript.Echo "init" : End Sub
    Private Sub Class_Terminate() : WScript.Echo "terminate " & Name : End Sub
    Public Property Get Count : Count = m_count : End Property
    Public Property Let Count(v)
        If v < 0 Then Err.Raise 5
        m_count = v
    End Property
    Public Sub Add(n) : m_count = m_count + n : End Sub
    Public Default Function Describe() : Describe = Name & "=" & m_count : End Function
    Public Function Self() : Set Self = Me : End Function
    Private Function Hidden() : Hidden = 1 : End Function
End Class
Set c = New Counter
' expect: init
c.Add 5 : c.Count = c.Count + 1 : c.Name = "k"
WScript.Echo c.Count, c, c.Describe(), TypeName(c), c.Self Is c, IsObject(c)
' expect: 6 k=6 k=6 Counter -1 -1
On Error Resume Next
c.Count = -1 : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = c.Hidden : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 438 Object doesn't support this property or method
x = c.m_count : WScript.Echo Err.Number : Err.Clear
' expect: 438
On Error GoTo 0
Set c = Nothing
' expect: terminate k
Class Node
    Public Value, NextNode
End Class
Set head = Nothing
For i = 1 To 3
    Set n = New Node : n.Value = i : Set n.NextNode = head : Set head = n
Next
s = "" : Set p = head
Do Until p Is Nothing : s = s & p.Value : Set p = p.NextNode : Loop
WScript.Echo s
' expect: 321
Class Arr
    Public Items(2)
    Public Property Get Item(i) : Item = Items(i) : End Property
    Public Property Let Item(i, v) : Items(i) = v : End Property
End Class
Set a = New Arr : a.Item(1) = "one" : a.Items(2) = "two"
WScript.Echo a.Item(1), a.Items(2), UBound(a.Items)
' expect: one two 2
