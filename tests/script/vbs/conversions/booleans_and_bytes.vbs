' CBool reads "#TRUE#"/"#FALSE#"; CByte(True) is all bits; Empty takes part in logic as a Long;
' IsDate and IsNumeric of an object look at its default value (none: False, no error).
WScript.Echo CBool("#TRUE#"), CBool("#false#"), CByte(True), TypeName(Empty And Empty), TypeName(Not Empty)
' expect: -1 0 255 Long Long
Set d = CreateObject("Scripting.Dictionary")
WScript.Echo IsDate(d), IsNumeric(d), CByte(170) Imp Null, TypeName(CByte(170) Imp Null)
' expect: 0 0 85 Byte
Class Num
  Public Default Property Get V : V = 12 : End Property
End Class
WScript.Echo IsNumeric(New Num), IsDate(New Num), IsNumeric(Nothing)
' expect: -1 0 0
