' Column values as VBScript values: Long, Double, String, Date, Boolean, Null
Dim rs
Set rs = connection.Execute("select * from people order by id")
WScript.Echo TypeName(rs("id").Value), TypeName(rs("name").Value), TypeName(rs("born").Value), _
    TypeName(rs("salary").Value), TypeName(rs("active").Value), VarType(rs("notes"))
' expect: Long String Date Double Boolean 8
WScript.Echo rs("born"), Year(rs("born")), rs("salary") * 2, rs("active") = True, Not rs("active")
' expect: 5/17/1980 1980 3001 -1 0
rs.MoveNext
WScript.Echo rs("born"), Hour(rs("born")), rs("active"), CStr(rs("salary")), IsNull(rs("notes"))
' expect: 12/1/1975 8:30:00 AM 8 0 2000 -1
rs.MoveNext
WScript.Echo IsNull(rs("city")), IsNull(rs("born").Value), IsNull(rs("salary")), IsNull(rs("name")), VarType(rs("born"))
' expect: -1 -1 -1 0 1
' A memo keeps what was entered: "007" stays a text
WScript.Echo rs("notes"), TypeName(rs("notes").Value), Len(rs("notes"))
' expect: 007 String 3

' Expressions: whole numbers are Long, beyond 32 bits Double; dates computed in SQL are texts
Set rs = connection.Execute("select count(*) as c, 2147483648 as big, 1.25 * 2 as r, max(born) as m, null as z from people")
WScript.Echo TypeName(rs("c").Value), TypeName(rs("big").Value), rs("big"), TypeName(rs("r").Value), rs("r"), _
    TypeName(rs("m").Value), rs("m"), IsNull(rs("z"))
' expect: Long Double 2147483648 Double 2.5 String 1980-05-17 -1

' ADO type codes of the fields
Set rs = connection.Execute("select id, name, born, salary, active, notes, count(*) as c from people")
Dim f, types
For Each f In rs.Fields
    types = types & f.Type & " "
Next
WScript.Echo types & rs("name").DefinedSize
' expect: 3 202 7 5 11 203 3 50
