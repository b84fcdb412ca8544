' Statement errors under On Error Resume Next; Err is cleared by On Error and Err.Clear
On Error Resume Next
Dim fixed(1)
ReDim fixed(3) : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 10 This array is fixed or temporarily locked
fixed(5) = 1 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 9 Subscript out of range
For Each v In 5 : Next : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 451 Object not a collection
Err.Raise 1000, "mine", "custom text"
WScript.Echo Err.Number, Err.Source, Err.Description
' expect: 1000 mine custom text
On Error Resume Next
WScript.Echo Err.Number
' expect: 0
Err.Raise 5
WScript.Echo Err.Number, Err.Description, Err.Source
' expect: 5 Invalid procedure call or argument VBScript runtime error
' A failing If condition continues into the branch
Err.Clear
If 1 / 0 = 1 Then WScript.Echo "into branch", Err.Number
' expect: into branch 11
On Error GoTo 0
Err.Raise vbObjectError + 513, "src", "from script"
' expect error: -2147220991 from script
