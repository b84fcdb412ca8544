-- The five business objects of the empty database and their field definitions.
--
-- fld_type:  0 column, 1 lookup column (id of a record of linkobject, shown by linkfield),
--            2 hook (data_type 1: before delete, description = the question; 2: after save),
--            3 command (data_type 1: SQL, 2: VBScript), text in fld_properties.
-- data_type: 1 text, 2 long text, 3 number (precession = decimals), 4 date, 5 link.
-- edit_control_flags: 1 on text = fixed list from hist_list (new records take its first line),
--            otherwise hist_list is the history of entered values; 2 on a number = duration in
--            years; 2 on a date = edited as plain text.
-- flags:     1 read-only; 128 and more = system definition, not listed or deleted by the
--            parameter editor. Hooks, commands and lookups are system definitions.
-- hist_list: one value a line, every line ended by CR LF; written here with "|" for CR LF.
-- Hook and command SQL takes ":name" parameters from the current record's field of that name.
--
-- Only bo_04 takes new rows in the grid; bo_01 to bo_03 get a command that adds a record, which
-- the user then fills in.

INSERT INTO orvel_objects (id, obj_guid, obj_name, table_name, caption, description, parent, flags) VALUES
(1, '{20408337-04ED-4892-AA11-5EFE8BC5B16A}', 'bo_01', 'employees', 'Сотрудники',
    'Сотрудники организации, привлекающие членов и принимающие взносы', -2, 0),
(2, '{467751B9-14AF-4945-A414-CA2E991AD9D8}', 'bo_02', 'members', 'Члены',
    'Члены организации', -2, 0),
(3, '{1C36C215-DE93-4D29-8C94-1C9EBD5FA10A}', 'bo_03', 'member_kinds', 'Виды членства',
    'Виды членства, размеры и периодичность взносов', 2, 0),
(4, '{7080C8D5-451C-4C4F-B938-A8DDE37EE7B8}', 'bo_04', 'contributions', 'Привлечение членов (взносов)',
    'Привлечение членов и поступление взносов', -2, 0),
(5, '{FB9B6D1E-56E3-444D-849C-16132EFBF998}', 'bo_05',
    'select c.id, c.pay_date as an_date, strftime(''%Y'', c.pay_date) as an_year, '
    || 'strftime(''%m'', c.pay_date) as an_month, e.full_name as an_employee, '
    || 'm.full_name as an_member, m.status as an_status, k.name as an_kind, '
    || 'c.amount as an_amount, c.pay_form as an_pay_form '
    || 'from contributions c '
    || 'left join employees e on e.id = c.employee_id '
    || 'left join members m on m.id = c.member_id '
    || 'left join member_kinds k on k.id = c.kind_id',
    'Аналитика', 'Сводная таблица по взносам: сотрудники, члены, виды членства, годы и месяцы', 4, 129);

-- bo_01: employees
INSERT INTO orvel_objects_fields (obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, description,
    linkobject, linkfield, requied, precession, min_value, max_value, default_value, flags, edit_control_flags,
    hist_list, fld_properties) VALUES
(1, 'full_name', 0, 1, 'ФИО', 30, 'Фамилия, имя и отчество сотрудника',
    NULL, NULL, 1, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(1, 'position', 0, 1, 'Должность', 20, 'Должность; список пополняется введёнными значениями',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0,
    replace('Директор|Координатор|Менеджер по работе с членами|Бухгалтер|', '|', char(13) || char(10)), NULL),
(1, 'phone', 0, 1, 'Телефон', 15, 'Контактный телефон',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(1, 'email', 0, 1, 'Эл. почта', 20, 'Адрес электронной почты',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(1, 'hire_date', 0, 4, 'Дата приёма', 12, 'Дата приёма на работу',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(1, 'service_years', 0, 3, 'Стаж', 18, 'Стаж работы в годах; показывается в годах, месяцах и днях',
    NULL, NULL, 0, 3, 0, 100, NULL, 0, 2, NULL, NULL),
(1, 'notes', 0, 2, 'Примечания', 30, 'Примечания',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(1, 'cmd_new', 3, 1, 'Добавить сотрудника', 0, 'Добавить нового сотрудника в список',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'insert into employees (full_name, hire_date) values (''Новый сотрудник'', date(''now'', ''localtime''))'),
(1, 'cmd_service', 3, 1, 'Пересчитать стаж', 0, 'Пересчитать стаж всех сотрудников по дате приёма на сегодня',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'update employees set service_years = round((julianday(date(''now'', ''localtime'')) - julianday(hire_date)) / 365.25, 3) '
    || 'where hire_date is not null and julianday(hire_date) is not null');

-- bo_02: members
INSERT INTO orvel_objects_fields (obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, description,
    linkobject, linkfield, requied, precession, min_value, max_value, default_value, flags, edit_control_flags,
    hist_list, fld_properties) VALUES
(2, 'full_name', 0, 1, 'ФИО', 30, 'Фамилия, имя и отчество члена',
    NULL, NULL, 1, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'birth_date', 0, 4, 'Дата рождения', 12, 'Дата рождения',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'phone', 0, 1, 'Телефон', 15, 'Контактный телефон',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'email', 0, 1, 'Эл. почта', 20, 'Адрес электронной почты',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'address', 0, 1, 'Адрес', 30, 'Почтовый адрес',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'kind_id', 1, 5, 'Вид членства', 20, 'Вид членства',
    'bo_03', 'name', 0, 0, NULL, NULL, NULL, 128, 0, NULL, NULL),
(2, 'join_date', 0, 4, 'Дата вступления', 12, 'Дата вступления; новая запись получает сегодняшнюю дату',
    NULL, NULL, 1, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'status', 0, 1, 'Статус', 14, 'Состояние членства',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 1,
    replace('Действующий|Приостановлен|Выбыл|', '|', char(13) || char(10)), NULL),
(2, 'recruiter_id', 1, 5, 'Кем привлечён', 25, 'Сотрудник, который привлёк члена',
    'bo_01', 'full_name', 0, 0, NULL, NULL, NULL, 128, 0, NULL, NULL),
(2, 'notes', 0, 2, 'Примечания', 30, 'Примечания',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(2, 'cmd_new', 3, 1, 'Добавить члена', 0, 'Добавить нового члена со статусом «Действующий» и сегодняшней датой вступления',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'insert into members (full_name, join_date, status) values (''Новый член'', date(''now'', ''localtime''), ''Действующий'')'),
(2, 'cmd_left', 3, 1, 'Отметить выбытие', 0, 'Присвоить текущему члену статус «Выбыл»',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'update members set status = ''Выбыл'' where id = :id');

-- bo_03: member kinds
INSERT INTO orvel_objects_fields (obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, description,
    linkobject, linkfield, requied, precession, min_value, max_value, default_value, flags, edit_control_flags,
    hist_list, fld_properties) VALUES
(3, 'name', 0, 1, 'Наименование', 30, 'Наименование вида членства',
    NULL, NULL, 1, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(3, 'fee', 0, 3, 'Размер взноса', 12, 'Размер взноса за период',
    NULL, NULL, 0, 2, 0, 1000000, NULL, 0, 0, NULL, NULL),
(3, 'period', 0, 1, 'Периодичность', 16, 'Периодичность взноса',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 1,
    replace('Ежемесячно|Ежеквартально|Ежегодно|Единовременно|', '|', char(13) || char(10)), NULL),
(3, 'description', 0, 2, 'Описание', 30, 'Описание вида членства',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(3, 'cmd_new', 3, 1, 'Добавить вид членства', 0, 'Добавить новый вид членства',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'insert into member_kinds (name, period) values (''Новый вид членства'', ''Ежемесячно'')');

-- bo_04: recruitment of members and their contributions
INSERT INTO orvel_objects_fields (obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, description,
    linkobject, linkfield, requied, precession, min_value, max_value, default_value, flags, edit_control_flags,
    hist_list, fld_properties) VALUES
(4, 'pay_date', 0, 4, 'Дата', 12, 'Дата взноса; новая запись получает сегодняшнюю дату',
    NULL, NULL, 1, 0, 0, 0, NULL, 0, 0, NULL, NULL),
(4, 'employee_id', 1, 5, 'Сотрудник', 25, 'Сотрудник, который привлёк члена или принял взнос',
    'bo_01', 'full_name', 0, 0, NULL, NULL, NULL, 128, 0, NULL, NULL),
(4, 'member_id', 1, 5, 'Член', 25, 'Член, внёсший взнос',
    'bo_02', 'full_name', 0, 0, NULL, NULL, NULL, 128, 0, NULL, NULL),
(4, 'kind_id', 1, 5, 'Вид членства', 20, 'Вид членства, за который внесён взнос',
    'bo_03', 'name', 0, 0, NULL, NULL, NULL, 128, 0, NULL, NULL),
(4, 'amount', 0, 3, 'Сумма', 12, 'Сумма взноса',
    NULL, NULL, 0, 2, 0, 10000000, NULL, 0, 0, NULL, NULL),
(4, 'pay_form', 0, 1, 'Форма оплаты', 18, 'Форма оплаты',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 1,
    replace('Наличные|Банковский перевод|Банковская карта|', '|', char(13) || char(10)), NULL),
(4, 'comment', 0, 1, 'Комментарий', 30, 'Комментарий; список пополняется введёнными значениями',
    NULL, NULL, 0, 0, 0, 0, NULL, 0, 0,
    replace('Вступительный взнос|Продление членства|Добровольное пожертвование|', '|', char(13) || char(10)), NULL),
(4, 'hook_delete', 2, 1, 'Перед удалением', 0, 'Удалить запись о взносе? Копия записи останется в архиве.',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'insert into contributions_archive (contribution_id, pay_date, employee_id, member_id, kind_id, amount, pay_form, comment, deleted_at) '
    || 'select id, pay_date, employee_id, member_id, kind_id, amount, pay_form, comment, datetime(''now'', ''localtime'') '
    || 'from contributions where id = :id'),
(4, 'hook_save', 2, 2, 'После сохранения', 0, 'Члену без вида членства записывается вид оплаченного взноса',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'update members set kind_id = :kind_id where id = :member_id and kind_id is null'),
(4, 'cmd_set_kind', 3, 1, 'Записать вид членства члену', 0,
    'Записать вид членства текущего взноса в карточку члена',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'update members set kind_id = coalesce(:kind_id, kind_id) where id = :member_id'),
(4, 'cmd_next_month', 3, 1, 'Повторить взнос через месяц', 0,
    'Добавить такой же взнос того же члена с датой на месяц позже',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    'insert into contributions (pay_date, employee_id, member_id, kind_id, amount, pay_form, comment) '
    || 'select date(pay_date, ''+1 month''), employee_id, member_id, kind_id, amount, pay_form, comment '
    || 'from contributions where id = :id'),
(4, 'cmd_totals', 3, 2, 'Итоги по сотрудникам', 0,
    'Число взносов и их сумма по каждому сотруднику',
    NULL, NULL, 0, 0, NULL, NULL, NULL, 128, 0, NULL,
    replace(replace(
'''  Итоги взносов по сотрудникам: число записей и сумма
Dim rs, groups, n, total, text

Set rs = connection.Execute("select count(distinct coalesce(employee_id, 0)) as cnt from contributions")
groups = rs.Fields("cnt").Value
display.statustext = "Подсчёт итогов по сотрудникам..."
display.initprogress groups

Set rs = connection.Execute("select coalesce(e.full_name, ''(не указан)'') as employee, count(*) as cnt, " & _
    "round(coalesce(sum(c.amount), 0), 2) as amount " & _
    "from contributions c left join employees e on e.id = c.employee_id " & _
    "group by coalesce(c.employee_id, 0) order by amount desc")
n = 0
total = 0
text = ""
Do While Not rs.EOF
    n = n + 1
    text = text & rs("employee") & ": " & rs("cnt") & " взн. на сумму " & rs("amount") & Chr(13)
    total = total + rs("amount")
    display.updateprogress n
    rs.MoveNext
Loop

If n = 0 Then
    text = "Взносов пока нет."
Else
    text = text & Chr(13) & "Всего: " & Round(total, 2)
End If
display.statustext = "Итоги подсчитаны, сотрудников: " & n
display.showmessage text
', char(13), ''), char(10), char(13) || char(10)));

-- bo_05: analytics. A query object takes the plain-column definitions of all objects, so its
-- columns have names of their own (an_...), which no other object uses.
INSERT INTO orvel_objects_fields (obj_id, fld_name, fld_type, data_type, displaylabel, displaywidth, description,
    linkobject, linkfield, requied, precession, min_value, max_value, default_value, flags, edit_control_flags,
    hist_list, fld_properties) VALUES
(5, 'an_date', 0, 4, 'Дата', 12, 'Дата взноса', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_year', 0, 1, 'Год', 8, 'Год взноса', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_month', 0, 1, 'Месяц', 8, 'Месяц взноса (01-12)', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_employee', 0, 1, 'Сотрудник', 25, 'Сотрудник', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_member', 0, 1, 'Член', 25, 'Член', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_status', 0, 1, 'Статус члена', 14, 'Статус члена', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_kind', 0, 1, 'Вид членства', 20, 'Вид членства', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_amount', 0, 3, 'Сумма', 12, 'Сумма взноса', NULL, NULL, 0, 2, 0, 0, NULL, 1, 0, NULL, NULL),
(5, 'an_pay_form', 0, 1, 'Форма оплаты', 18, 'Форма оплаты', NULL, NULL, 0, 0, 0, 0, NULL, 1, 0, NULL, NULL);
