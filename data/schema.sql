-- Tables of the empty database every new user starts with.
--
-- Declared types decide both SQLite's affinity and the field kind the program gives a column:
--   INTEGER PRIMARY KEY AUTOINCREMENT  key (auto-increment)
--   varchar(n)                         text of at most n characters
--   longtext                           long text (memo)
--   integer / smallint                 32-bit / 16-bit integer
--   double / float                     floating-point number (float for money amounts)
--   datetext                           date or date-time, kept as ISO text "YYYY-MM-DD[ HH:MM:SS]"
-- Names such as memo, datetime or currency would get NUMERIC affinity and change values
-- ("007" -> 7), so they are not used.
-- No NOT NULL, foreign key or index is put on the columns of the business tables: whether a
-- value is required comes from the field definitions, and the parameter editor must be able to
-- drop any user column it added or the user deletes.

-- One row per business object.
CREATE TABLE orvel_objects (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    obj_guid    varchar(50),
    obj_name    varchar(50),
    table_name  varchar(50),
    caption     varchar(50),
    description varchar(200),
    parent      integer,
    flags       integer
);

-- One row per column, hook or command of an object.
CREATE TABLE orvel_objects_fields (
    id                 INTEGER PRIMARY KEY AUTOINCREMENT,
    obj_id             integer,
    fld_name           varchar(50) NOT NULL,
    fld_type           integer NOT NULL,
    data_type          integer NOT NULL,
    description        varchar(200),
    displaylabel       varchar(50) NOT NULL,
    displaywidth       smallint,
    linkobject         varchar(50),
    linkfield          varchar(50),
    fld_properties     longtext,
    edit_data_type     integer,
    max_value          double,
    min_value          double,
    default_value      varchar(50),
    requied            smallint,
    precession         smallint,
    flags              integer,
    edit_control_flags integer,
    hist_list          varchar(250)
);

-- bo_01
CREATE TABLE employees (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    full_name     varchar(100),
    position      varchar(100),
    phone         varchar(30),
    email         varchar(100),
    hire_date     datetext,
    service_years double,
    notes         longtext
);

-- bo_02
CREATE TABLE members (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    full_name    varchar(100),
    birth_date   datetext,
    phone        varchar(30),
    email        varchar(100),
    address      varchar(200),
    kind_id      integer,
    join_date    datetext,
    status       varchar(20),
    recruiter_id integer,
    notes        longtext
);

-- bo_03
CREATE TABLE member_kinds (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    name        varchar(100),
    fee         float,
    period      varchar(20),
    description longtext
);

-- bo_04
CREATE TABLE contributions (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    pay_date    datetext,
    employee_id integer,
    member_id   integer,
    kind_id     integer,
    amount      float,
    pay_form    varchar(30),
    comment     varchar(255)
);

-- Filled by the delete hook of bo_04: a deleted contribution is kept here with the time of its
-- deletion, so that money records are never lost by a slip of the hand.
CREATE TABLE contributions_archive (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    contribution_id integer,
    pay_date        datetext,
    employee_id     integer,
    member_id       integer,
    kind_id         integer,
    amount          float,
    pay_form        varchar(30),
    comment         varchar(255),
    deleted_at      datetext
);
