CREATE TABLE people (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    name    varchar(50),
    city    varchar(50),
    born    datetime,
    salary  float,
    active  yesno,
    notes   memo
);
INSERT INTO people (name, city, born, salary, active, notes) VALUES
    ('Иванов Пётр', 'Москва', '1980-05-17', 1500.5, 1, 'первый'),
    ('Smith John', 'London', '1975-12-01 08:30:00', 2000, 0, NULL),
    ('Петрова Анна', NULL, NULL, NULL, 1, '007');
CREATE TABLE log (
    id   INTEGER PRIMARY KEY AUTOINCREMENT,
    msg  varchar(100)
);
