' An untrapped Close ends the script with its error
WScript.Echo connection.State
' expect: 1
connection.Close
' expect error: 3219 Соединение программы с базой данных нельзя закрыть из скрипта.
' expect error line: 4
