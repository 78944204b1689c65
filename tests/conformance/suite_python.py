#!/usr/bin/python3
"""Conformance scenarios for the Quarn listener, run with python-oracledb in thin mode.

Started by run_suite.py, which starts the listeners and passes their ports in
the environment. Prints one line per scenario: PASS / SKIP <reason> / FAIL <detail>,
and exits with 1 when any scenario failed.
"""
import datetime
import decimal
import os
import sys
import threading
import time
import traceback

import oracledb

ENV = os.environ
TARGET = ENV["QUARN_CONF_TARGET"]          # "engine" or "fixture"
HOST = "127.0.0.1"
PORT = int(ENV["QUARN_CONF_PORT"])
PORT_11G = int(ENV["QUARN_CONF_PORT_11G"])
PORT_11G_LEGACY = int(ENV["QUARN_CONF_PORT_11G_LEGACY"])
SERVICE = ENV["QUARN_CONF_SERVICE"]
USER = ENV.get("QUARN_CONF_USER", "scott")
PASSWORD = ENV.get("QUARN_CONF_PASSWORD", "tiger")


class Skip(Exception):
    pass


def dsn(port=PORT, service=SERVICE):
    return f"{HOST}:{port}/{service}"


def connect(port=PORT, service=SERVICE, user=USER, password=PASSWORD):
    return oracledb.connect(user=user, password=password, dsn=dsn(port, service))


def synthetic():
    return connect(service="SYNTHETIC", user="bench", password="bench")


def expect(cond, what):
    if not cond:
        raise AssertionError(what)


def expect_eq(actual, wanted, what):
    if actual != wanted:
        raise AssertionError(f"{what}: got {actual!r}, wanted {wanted!r}")


def ora_error(fn):
    try:
        fn()
    except oracledb.Error as e:
        return e.args[0]
    raise AssertionError("no error raised")


def no_plsql(err):
    """The engine reports statements it cannot run yet with these codes."""
    return err.code in (900, 6550) or (err.message or "").startswith("PLS-")


# ---------------------------------------------------------------- scenarios

def connect_12c():
    with connect() as c:
        expect(c.version.split(".")[0].isdigit(), f"server version {c.version!r}")
        c.ping()
        with c.cursor() as cur:
            cur.execute("select 1 from dual")
            expect_eq(cur.fetchall(), [(1,)], "select 1 from dual")


def connect_by_sid():
    with oracledb.connect(user=USER, password=PASSWORD, dsn=oracledb.makedsn(HOST, PORT, sid=SERVICE)) as c:
        c.ping()
        with c.cursor() as cur:
            cur.execute("select 1 from dual")
            expect_eq(cur.fetchall(), [(1,)], "select 1 from dual")
    err = ora_error(lambda: oracledb.connect(user=USER, password=PASSWORD, dsn=oracledb.makedsn(HOST, PORT, sid="NO_SUCH_SID")))
    expect("12505" in err.message or "DPY-6003" in err.message, err.message)


def connect_11g():
    with connect(port=PORT_11G) as c:
        with c.cursor() as cur:
            cur.execute("select 1 from dual")
            expect_eq(cur.fetchall(), [(1,)], "select 1 from dual")


def connect_11g_legacy():
    try:
        connect(port=PORT_11G_LEGACY).close()
    except (oracledb.Error, KeyError) as e:
        # python-oracledb 1.2.1 only knows the PBKDF2-mixed 11g session key
        if "AUTH_PBKDF2_CSK_SALT" in str(e):
            raise Skip("python-oracledb 1.2.1 does not support the 48-byte 11g session key (client limitation)")
        raise
    # a newer python-oracledb that supports it simply connects


def wrong_password():
    err = ora_error(lambda: connect(password="not-the-password"))
    expect_eq(err.code, 1017, "error code")
    expect("ORA-01017" in err.message, err.message)


def unknown_service():
    err = ora_error(lambda: connect(service="NO_SUCH_SERVICE"))
    expect("12514" in err.message or "DPY-6001" in err.message, err.message)


def scott_queries():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("select ename, sal from emp where deptno = 10 order by ename")
        expect_eq(cur.fetchall(), [("CLARK", 2450), ("KING", 5000), ("MILLER", 1300)], "department 10")
        cur.execute("select count(*), sum(sal) from emp")
        expect_eq(cur.fetchone(), (14, 29025), "count and total salary")
        cur.execute("select d.dname, count(*) from emp e join dept d on d.deptno = e.deptno group by d.dname order by d.dname")
        expect_eq(cur.fetchall(), [("ACCOUNTING", 3), ("RESEARCH", 5), ("SALES", 6)], "employees per department")
        cur.execute("select ename from emp where sal > (select avg(sal) from emp) order by ename")
        expect_eq([r[0] for r in cur], ["BLAKE", "CLARK", "FORD", "JONES", "KING", "SCOTT"], "above average")
        cur.execute("select ename, hiredate from emp where empno = :e", e=7839)
        expect_eq(cur.fetchone(), ("KING", datetime.datetime(1981, 11, 17)), "KING")
        cur.execute("select ename, comm from emp where comm is not null order by empno")
        expect_eq(cur.fetchall(), [("ALLEN", 300), ("WARD", 500), ("MARTIN", 1400), ("TURNER", 0)], "commissions")
        cur.execute("select loc from dept where deptno = :1", [40])
        expect_eq(cur.fetchone(), ("BOSTON",), "dept 40")
        names = [d[0] for d in cur.description]
        expect_eq(names, ["LOC"], "describe")
        cur.execute("select rowid, dname from dept where deptno = 20")
        rid, dname = cur.fetchone()
        expect_eq(cur.description[0][1], oracledb.DB_TYPE_ROWID, "ROWID described as ROWID")
        expect(isinstance(rid, str) and len(rid) == 18, f"ROWID text {rid!r}")
        cur.execute("select dname from dept where rowid = :r", r=rid)
        expect_eq(cur.fetchone(), (dname,), "row found by its ROWID")


def fetch_100k_array_sizes():
    n = 100000
    with synthetic() as c:
        for size in (7, 100, 1000, 10000):
            with c.cursor() as cur:
                cur.arraysize = size
                cur.execute(f"select * from synthetic_rows({n})")
                rows = cur.fetchall()
                expect_eq(len(rows), n, f"rows at array size {size}")
                expect_eq(sum(r[0] for r in rows), n * (n + 1) // 2, f"id checksum at array size {size}")
                r = rows[9]
                expect_eq(r[1], "name 10", "NAME")
                expect_eq(r[2], 12.5, "AMOUNT")
                expect_eq(r[3], datetime.datetime(2024, 1, 1, 0, 0, 10), "CREATED")
                expect_eq(r[5], "C001", "CODE")
                expect_eq(r[9], bytes(7) + b"\x0a", "BIN")
                expect(rows[6][6] is None, "NOTE is NULL on every 7th row")
                expect_eq([d[0] for d in cur.description],
                          ["ID", "NAME", "AMOUNT", "CREATED", "RATIO", "CODE", "NOTE", "TS", "FLAG", "BIN"], "columns")


def data_types():
    values = [
        ("number", 42), ("negative", -12.5), ("big", decimal.Decimal("12345678901234567890.123456789")),
        ("text", "hello, 세계"), ("empty", None), ("float", 3.25),
        ("date", datetime.datetime(2024, 2, 29, 23, 59, 58)), ("bytes", b"\x00\x01\xfe\xff"),
    ]
    with connect() as c, c.cursor() as cur:
        if TARGET == "engine":
            cur.execute("""create table conf_types (
                n number, n2 number(10,2), f binary_float, d binary_double, v varchar2(100), ch char(5),
                nv nvarchar2(50), dt date, ts timestamp(6), tz timestamp(6) with time zone,
                r raw(16), c clob)""")
            row = [12345.678, 99.5, 1.5, 2.25, "varchar 한글", "ab", "nvarchar 한글",
                   datetime.datetime(2020, 1, 2, 3, 4, 5), datetime.datetime(2020, 1, 2, 3, 4, 5, 123000),
                   datetime.datetime(2020, 1, 2, 3, 4, 5, 500000), b"\x01\x02\x03", "clob text"]
            cur.setinputsizes(None, None, oracledb.DB_TYPE_BINARY_FLOAT, oracledb.DB_TYPE_BINARY_DOUBLE, None, None,
                              oracledb.DB_TYPE_NVARCHAR, None, oracledb.DB_TYPE_TIMESTAMP, oracledb.DB_TYPE_TIMESTAMP_TZ,
                              None, oracledb.DB_TYPE_CLOB)
            cur.execute("insert into conf_types values (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12)", row)
            c.commit()
            cur.execute("select n, n2, f, d, v, ch, nv, dt, ts, r, c from conf_types")
            got = list(cur.fetchone())
            got[10] = got[10].read()
            wanted = [12345.678, 99.5, 1.5, 2.25, "varchar 한글", "ab   ", "nvarchar 한글",
                      datetime.datetime(2020, 1, 2, 3, 4, 5), datetime.datetime(2020, 1, 2, 3, 4, 5, 123000),
                      b"\x01\x02\x03", "clob text"]
            expect_eq(got, wanted, "row of every type")
            types = [d[1] for d in cur.description]
            expect_eq(types, [oracledb.DB_TYPE_NUMBER, oracledb.DB_TYPE_NUMBER, oracledb.DB_TYPE_BINARY_FLOAT,
                              oracledb.DB_TYPE_BINARY_DOUBLE, oracledb.DB_TYPE_VARCHAR, oracledb.DB_TYPE_CHAR,
                              oracledb.DB_TYPE_NVARCHAR, oracledb.DB_TYPE_DATE, oracledb.DB_TYPE_TIMESTAMP,
                              oracledb.DB_TYPE_RAW, oracledb.DB_TYPE_CLOB], "column types")
        # a selected bind comes back as the type it was bound with
        for name, v in values:
            cur.execute("select :v from dual", v=v)
            got = cur.fetchone()[0]
            if isinstance(v, decimal.Decimal):
                got = decimal.Decimal(str(got))
                v = decimal.Decimal(str(float(v)))
            expect_eq(got, v, f"round trip of {name}")


def dml_visibility():
    with connect() as a, connect() as b:
        ca, cb = a.cursor(), b.cursor()
        if TARGET == "engine":
            ca.execute("create table conf_dml (id number, name varchar2(40))")
            table = "conf_dml"
        else:
            table = "t"
        ca.execute(f"delete from {table}")
        a.commit()
        ca.execute(f"insert into {table} values (:a, :b)", a=1, b="one")
        expect_eq(ca.rowcount, 1, "insert row count")
        ca.executemany(f"insert into {table} values (:a, :b)", [dict(a=2, b="two"), dict(a=3, b="three")],
                       arraydmlrowcounts=True)
        expect_eq(ca.rowcount, 2, "executemany row count")
        expect_eq(ca.getarraydmlrowcounts(), [1, 1], "row count of each execution")
        cb.execute(f"select id, name from {table} order by id")
        expect_eq(cb.fetchall(), [], "uncommitted rows are invisible to the other session")
        a.commit()
        cb.execute(f"select id, name from {table} order by id")
        expect_eq(cb.fetchall(), [(1, "one"), (2, "two"), (3, "three")], "committed rows")
        ca.execute(f"delete from {table}")
        expect_eq(ca.rowcount, 3, "delete row count")
        a.rollback()
        cb.execute(f"select count(*) from {table}" if TARGET == "engine" else f"select id, name from {table} order by id")
        rows = cb.fetchall()
        expect_eq(rows[0][0] if TARGET == "engine" else len(rows), 3, "rolled back delete")


def dml_returning():
    """RETURNING ... INTO binds of plain DML: the client sends no value for
    them and reads one list of values per execution."""
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("create table conf_ret (id number generated always as identity (start with 5), v varchar2(10))")
        new_id = cur.var(int)
        cur.execute("insert into conf_ret (v) values (:v) returning id into :id", v="a", id=new_id)
        expect_eq(new_id.getvalue(), [5], "id returned by an insert")
        name = cur.var(str)
        cur.execute("update conf_ret set v = upper(v) where id = :id returning v into :name", id=5, name=name)
        expect_eq(name.getvalue(), ["A"], "value returned by an update")
        cur.execute("insert into conf_ret (v) values ('b') returning id, v into :i, :w", i=new_id, w=name)
        expect_eq((new_id.getvalue(), name.getvalue()), ([6], ["b"]), "only returning binds")
        cur.execute("update conf_ret set v = 'x' where id = -1 returning v into :name", name=name)
        expect_eq(name.getvalue(), [], "no row updated")
        cur.execute("select id, v from conf_ret order by id")
        expect_eq(cur.fetchall(), [(5, "A"), (6, "b")], "rows after the statements")
        c.rollback()


def plsql_out_binds():
    with connect() as c, c.cursor() as cur:
        out = cur.var(int)
        try:
            cur.execute("begin :o := :i * 2; end;", o=out, i=21)
        except oracledb.DatabaseError as e:
            if TARGET == "engine" and no_plsql(e.args[0]):
                raise Skip("the embedded database does not run anonymous PL/SQL blocks yet")
            raise
        expect_eq(out.getvalue(), 42, "out bind")


def dbms_output_lines():
    with connect() as c, c.cursor() as cur:
        if TARGET == "engine":
            try:
                cur.callproc("dbms_output.enable")
                cur.execute("begin dbms_output.put_line('line one'); dbms_output.put_line('line two'); end;")
            except oracledb.DatabaseError as e:
                if no_plsql(e.args[0]):
                    raise Skip("the embedded database does not run anonymous PL/SQL blocks yet")
                raise
        lines = cur.arrayvar(str, 10, 100)
        n = cur.var(int)
        n.setvalue(0, 10)
        cur.execute("begin dbms_output.get_lines(:1, :2); end;", [lines, n])
        expect_eq(n.getvalue(), 2, "line count")
        expect_eq(lines.getvalue()[:2], ["line one", "line two"], "lines")


def ref_cursors():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        rc = c.cursor()
        cur.execute("begin open :rc for select deptno, dname from dept order by deptno; end;", rc=rc)
        expect_eq([d[0] for d in rc.description], ["DEPTNO", "DNAME"], "ref cursor describe")
        expect_eq(rc.fetchall(), [(10, "ACCOUNTING"), (20, "RESEARCH"), (30, "SALES"), (40, "OPERATIONS")], "ref cursor rows")
        # a procedure's SYS_REFCURSOR out parameter, fetched in small batches
        out = cur.var(oracledb.DB_TYPE_CURSOR)
        cur.execute("declare procedure p(c out sys_refcursor) is begin open c for select empno from emp order by empno; end; "
                    "begin p(:c); end;", c=out)
        emps = out.getvalue()
        emps.arraysize = 3
        expect_eq(len(emps.fetchall()), 14, "employees through the out parameter")
        # the session goes on after them
        cur.execute("select count(*) from dept")
        expect_eq(cur.fetchone(), (4,), "query after the ref cursors")


def implicit_results():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("declare c1 sys_refcursor; c2 sys_refcursor; begin "
                    "open c1 for select dname from dept order by dname; dbms_sql.return_result(c1); "
                    "open c2 for select count(*), sum(sal) from emp; dbms_sql.return_result(c2); end;")
        results = cur.getimplicitresults()
        expect_eq(len(results), 2, "implicit result count")
        expect_eq([r[0] for r in results[0].fetchall()], ["ACCOUNTING", "OPERATIONS", "RESEARCH", "SALES"], "first result")
        expect_eq(results[1].fetchall(), [(14, 29025)], "second result")


def executemany_batch_errors():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("create table conf_batch (id number primary key, name varchar2(10))")
        try:
            rows = [(1, "a"), (2, "b"), (None, "c"), (4, "d"), (None, "e")]
            sql = "insert into conf_batch (id, name) values (:1, :2)"
            cur.executemany(sql, rows, batcherrors=True)
            expect_eq([(e.offset, e.code) for e in cur.getbatcherrors()], [(2, 1400), (4, 1400)], "batch errors")
            cur.execute("select count(*) from conf_batch")
            expect_eq(cur.fetchone(), (3,), "rows applied around the failing ones")
            c.rollback()
            err = ora_error(lambda: cur.executemany(sql, rows))
            expect_eq(err.code, 1400, "the first failing row ends the call")
            cur.execute("select count(*) from conf_batch")
            expect_eq(cur.fetchone(), (2,), "the rows before it stay applied")
            c.rollback()
        finally:
            cur.execute("drop table conf_batch")


def executemany_batches():
    """Batches of 500 rows (in this shape a row starts exactly on a packet boundary), then a block bound with several rows."""
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("create table conf_batches (id number(10), name varchar2(40), city varchar2(20), amount number(12,2), "
                    "rate number(8,4), created date, code varchar2(10), note varchar2(100), qty number(10), flag char(1))")
        try:
            sql = "insert into conf_batches values (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10)"
            cities = ["서울", "Busan", "Incheon"]
            rows = [[str(i), f"name {i}", cities[i % 3], f"{i % 100000}.{10 + i % 90}", f"0.{1000 + i % 9000}",
                     datetime.datetime(2000, 1, 1) + datetime.timedelta(days=i % 9000), f"C{i % 1000}", f"note, {i}",
                     str(i % 77), "Y" if i % 2 else "N"]
                    for i in range(1, 6001)]
            for at in range(0, len(rows), 500):
                cur.executemany(sql, rows[at:at + 500])
                expect_eq(cur.rowcount, 500, f"row count of the batch at row {at}")
            c.commit()
            cur.execute("select count(*), sum(id), count(distinct note) from conf_batches")
            expect_eq(cur.fetchone(), (6000, 6000 * 6001 // 2, 6000), "rows inserted in batches")
            cur.executemany("begin insert into conf_batches (id) values (:1); end;", [(i,) for i in range(6001, 6006)])
            cur.execute("select count(*) from conf_batches where id > 6000")
            expect_eq(cur.fetchone(), (5,), "a block runs once per bound row")
            c.rollback()
        finally:
            cur.execute("drop table conf_batches")


def lob_read():
    text = "한글 CLOB " * 5000
    blob = bytes(i % 251 for i in range(100000))
    with connect() as c, c.cursor() as cur:
        if TARGET == "engine":
            cur.execute("create table conf_lobs (id number, c clob, b blob)")
            cur.setinputsizes(oracledb.DB_TYPE_CLOB)
            cur.execute("insert into conf_lobs (id, c) values (1, :1)", [text])
            cur.execute("insert into conf_lobs values (2, null, null)")
            cur.setinputsizes(oracledb.DB_TYPE_BLOB)
            cur.execute("update conf_lobs set b = :1 where id = 1", [blob])
            c.commit()
            cur.execute("select c, b from conf_lobs order by id")
        else:
            # a CLOB bind travels as a temporary LOB written by the client
            cur.setinputsizes(v=oracledb.DB_TYPE_CLOB)
            cur.execute("select :v from dual", v=text[:3000])
            expect_eq(cur.fetchone()[0].read(), text[:3000], "temporary CLOB bind")
            cur.execute("select lobs from dual")
        rows = cur.fetchall()
        clob, b = rows[0][0], rows[0][1]
        expect_eq(clob.size(), len(text), "CLOB length")
        expect_eq(clob.read(), text, "CLOB content")
        expect_eq(clob.read(9, 5), text[8:13], "CLOB piece")
        expect(clob.getchunksize() > 0, "CLOB chunk size")
        if TARGET == "engine":
            expect(rows[1][0] is None and rows[1][1] is None, "NULL LOBs")
        expect_eq(b.read(), blob, "BLOB content")
        expect_eq(b.size(), len(blob), "BLOB length")
        expect(b.getchunksize() > 0, "BLOB chunk size")


def error_offset():
    with connect() as c, c.cursor() as cur:
        err = ora_error(lambda: cur.execute("select * from no_such_table"))
        expect_eq(err.code, 942, "error code")
        expect_eq(err.offset, 14, "error offset")
        expect(err.message.startswith("ORA-00942"), err.message)
        cur.execute("select 1 from dual")
        expect_eq(cur.fetchone(), (1,), "session usable after the error")


def cancel_long_query():
    with synthetic() as c, c.cursor() as cur:
        timer = threading.Timer(1.0, c.cancel)
        timer.start()
        t0 = time.time()
        err = ora_error(lambda: cur.execute("select * from synthetic_sleep(30)"))
        elapsed = time.time() - t0
        expect_eq(err.code, 1013, "error code")
        expect(elapsed < 5, f"cancelled after {elapsed:.1f}s")
        cur.execute("select * from synthetic_rows(5)")
        expect_eq(len(cur.fetchall()), 5, "session usable after cancel")


def cancel_database_query():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        timer = threading.Timer(1.0, c.cancel)
        timer.start()
        t0 = time.time()
        err = ora_error(lambda: cur.execute(
            "select count(*) from emp a, emp b, emp c, emp d, emp e, emp f, emp g").fetchall())
        elapsed = time.time() - t0
        expect_eq(err.code, 1013, "error code")
        expect(elapsed < 5, f"cancelled after {elapsed:.1f}s")
        cur.execute("select count(*) from dept")
        expect_eq(cur.fetchone(), (4,), "session usable after cancel")


def concurrent_clients():
    errors = []

    def one(i):
        try:
            with connect() as c, c.cursor() as cur:
                for _ in range(3):
                    if TARGET == "engine":
                        d = (10, 20, 30, 40)[i % 4]
                        cur.execute("select deptno from dept where deptno = :d", d=d)
                        wanted = d
                    else:
                        cur.execute("select :v from dual", v=i)
                        wanted = i
                    if cur.fetchone()[0] != wanted:
                        errors.append(f"client {i}: wrong answer")
            with synthetic() as c, c.cursor() as cur:
                cur.arraysize = 500
                cur.execute("select * from synthetic_rows(3000)")
                if len(cur.fetchall()) != 3000:
                    errors.append(f"client {i}: wrong row count")
        except Exception as e:  # noqa: BLE001 - every failure is reported
            errors.append(f"client {i}: {e}")

    threads = [threading.Thread(target=one, args=(i,)) for i in range(24)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(120)
    expect(not errors, "; ".join(errors[:3]))


def json_and_xml():
    if TARGET != "engine":
        raise Skip("needs the embedded database")
    with connect() as c, c.cursor() as cur:
        cur.execute("""select json_value('{"a":{"b":[10,20]}}', '$.a.b[1]' returning number),
                              json_object('name' value ename, 'sal' value sal)
                         from emp where empno = 7839""")
        expect_eq(cur.fetchone(), (20, '{"name":"KING","sal":5000}'), "JSON_VALUE and JSON_OBJECT")
        cur.execute("""select jt.n, jt.v from json_table('[{"v":"x"},{"v":"y"}]', '$[*]'
                         columns (n for ordinality, v varchar2(5) path '$.v')) jt order by 1""")
        expect_eq(cur.fetchall(), [(1, "x"), (2, "y")], "JSON_TABLE rows")
        cur.execute("""select xmlagg(xmlelement("e", ename) order by ename).getclobval() from emp where deptno = 10""")
        expect_eq(cur.fetchone()[0].read(), "<e>CLARK</e><e>KING</e><e>MILLER</e>", "XMLAGG as a CLOB")
        err = ora_error(lambda: cur.execute("select json_value('{\"a\":', '$.a' error on error) from dual").fetchall())
        expect_eq(err.code, 40441, "JSON syntax error")


def dialect_values():
    """Identity columns, day-to-second and year-to-month intervals, zoned
    timestamps with regions and PIVOT, as the engine gives them to a client."""
    if TARGET != "engine":
        raise Skip("engine only")
    with connect() as c, c.cursor() as cur:
        cur.execute("create table conf_ident (id number generated always as identity (start with 10), v varchar2(10))")
        new_id = cur.var(int)
        cur.execute("begin insert into conf_ident (v) values ('a') returning id into :id; end;", id=new_id)
        expect_eq(new_id.getvalue(), 10, "RETURNING gives the generated value")
        cur.execute("insert into conf_ident (v) select ename from emp where deptno = 10")
        cur.execute("select min(id), max(id), count(*) from conf_ident")
        expect_eq(cur.fetchone(), (10, 13, 4), "identity values of a multi-row insert")
        err = ora_error(lambda: cur.execute("insert into conf_ident (id, v) values (1, 'x')"))
        expect_eq(err.code, 32795, "inserting into an ALWAYS identity column")
        cur.execute("select identity_column from user_tab_columns where table_name = 'CONF_IDENT' order by column_id")
        expect_eq(cur.fetchall(), [("YES",), ("NO",)], "IDENTITY_COLUMN")
        c.rollback()

        cur.execute("select interval '1 2:03:04.5' day to second, numtodsinterval(-90, 'minute'), "
                    "timestamp '2024-01-02 00:00:00.25' - timestamp '2024-01-01 00:00:00' from dual")
        expect_eq(cur.fetchone(), (datetime.timedelta(days=1, hours=2, minutes=3, seconds=4.5),
                                   datetime.timedelta(minutes=-90), datetime.timedelta(days=1, seconds=0.25)),
                  "day-to-second intervals")
        expect_eq([d[1] for d in cur.description], [oracledb.DB_TYPE_INTERVAL_DS] * 3, "interval column types")
        expect_eq([(d[4], d[5]) for d in cur.description], [(2, 6), (9, 9), (9, 9)], "interval precisions")
        if hasattr(oracledb, "IntervalYM"):  # clients from 2.2 fetch its values
            cur.execute("select interval '1-2' year to month from dual")
            expect_eq(cur.description[0][1], oracledb.DB_TYPE_INTERVAL_YM, "year-to-month column type")
            expect_eq(cur.fetchone()[0], oracledb.IntervalYM(1, 2), "year-to-month value")
        else:  # older clients refuse the column by its wire type
            try:
                cur.execute("select interval '1-2' year to month from dual")
                raise AssertionError("year-to-month column fetched by a client without the type")
            except oracledb.NotSupportedError as e:
                expect("DB_TYPE_INTERVAL_YM" in str(e), f"year-to-month column type: {e}")

        cur.execute("select from_tz(timestamp '2024-07-15 10:00:00', 'Europe/Paris'), "
                    "to_char(from_tz(timestamp '2024-07-15 10:00:00', 'Europe/Paris'), 'TZR TZH:TZM'), "
                    "extract(timezone_region from from_tz(timestamp '2024-01-15 10:00:00', 'America/New_York')) from dual")
        expect_eq(cur.fetchone(), (datetime.datetime(2024, 7, 15, 10, 0), "Europe/Paris +02:00", "America/New_York"),
                  "zoned timestamps with regions")
        expect_eq(cur.description[0][1], oracledb.DB_TYPE_TIMESTAMP_TZ, "zoned column type")

        cur.execute("select * from (select deptno, job, sal from emp) "
                    "pivot (sum(sal) as s, count(*) as n for deptno in (10 as d10, 20 as d20)) order by job")
        expect_eq([d[0] for d in cur.description], ["JOB", "D10_S", "D10_N", "D20_S", "D20_N"], "PIVOT columns")
        expect_eq(cur.fetchone(), ("ANALYST", None, 0, 6000, 2), "first PIVOT row")


SCENARIOS = [connect_12c, connect_by_sid, connect_11g, connect_11g_legacy, wrong_password, unknown_service, scott_queries,
             fetch_100k_array_sizes, data_types, dml_visibility, dml_returning, plsql_out_binds, dbms_output_lines, ref_cursors,
             implicit_results, executemany_batch_errors, executemany_batches, lob_read,
             error_offset, cancel_long_query, cancel_database_query, concurrent_clients, json_and_xml,
             dialect_values]


def main():
    if not oracledb.is_thin_mode():
        print("FAIL setup: python-oracledb is not in thin mode")
        return 1
    only = set(sys.argv[1:])
    failed = 0
    for fn in SCENARIOS:
        if only and fn.__name__ not in only:
            continue
        try:
            fn()
            print(f"PASS {fn.__name__}", flush=True)
        except Skip as s:
            print(f"SKIP {fn.__name__}: {s}", flush=True)
        except Exception as e:  # noqa: BLE001
            failed += 1
            detail = "".join(traceback.format_exception_only(type(e), e)).strip()
            print(f"FAIL {fn.__name__}: {detail}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
