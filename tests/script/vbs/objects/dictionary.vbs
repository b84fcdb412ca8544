' Scripting.Dictionary
Set d = CreateObject("Scripting.Dictionary")
d.Add "one", 1 : d.Add 2, "two" : d("three") = 3
WScript.Echo d.Count, d("one"), d(2), d.Exists("three"), d.Exists("ONE"), d.Exists(2.0)
' expect: 3 1 two -1 0 -1
k = d.Keys : it = d.Items
WScript.Echo Join(k, ","), Join(it, ",")
' expect: one,2,three 1,two,3
d.Key("one") = "uno" : d.Remove 2
For Each key In d : WScript.Echo key, d.Item(key) : Next
' expect: uno 1
' expect: three 3
x = d("missing") : WScript.Echo d.Count, IsEmpty(x)
' expect: 3 -1
d.RemoveAll : d.CompareMode = vbTextCompare : d.Add "Key", 1
WScript.Echo d.Exists("KEY"), d.Count
' expect: -1 1
Set inner = CreateObject("Scripting.Dictionary") : inner.Add "x", 1
Set d("obj") = inner : WScript.Echo d("obj")("x"), TypeName(d("obj"))
' expect: 1 Dictionary
On Error Resume Next
d.Add "key", 2 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 457 This key is already associated with an element of this collection
d.Remove "nothing" : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 32811 Element not found
d.Bogus : WScript.Echo Err.Number : Err.Clear
' expect: 438
Set o = CreateObject("Scripting.FileSystemObject") : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 429 ActiveX component can't create object
