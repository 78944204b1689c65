'use strict';
// Conformance scenarios for the Quarn listener, run with node-oracledb in thin
// mode. Started by run_suite.py with the listener ports in the environment;
// prints PASS / SKIP <reason> / FAIL <detail> per scenario, the same names as
// suite_python.py, and exits with 1 when any scenario failed.

const path = require('path');
const oracledb = require(path.join(__dirname, 'node_modules', 'oracledb'));

const env = process.env;
const TARGET = env.QUARN_CONF_TARGET;
const HOST = '127.0.0.1';
const PORT = Number(env.QUARN_CONF_PORT);
const PORT_11G = Number(env.QUARN_CONF_PORT_11G);
const PORT_11G_LEGACY = Number(env.QUARN_CONF_PORT_11G_LEGACY);
const SERVICE = env.QUARN_CONF_SERVICE;
const USER = env.QUARN_CONF_USER || 'scott';
const PASSWORD = env.QUARN_CONF_PASSWORD || 'tiger';

class Skip extends Error {}

function connect({port = PORT, service = SERVICE, user = USER, password = PASSWORD} = {}) {
  return oracledb.getConnection({user, password, connectString: `${HOST}:${port}/${service}`});
}
const synthetic = () => connect({service: 'SYNTHETIC', user: 'bench', password: 'bench'});

function expect(cond, what) {
  if (!cond) throw new Error(what);
}
function same(a, b) {
  return JSON.stringify(a, (k, v) => (v instanceof Buffer || (v && v.type === 'Buffer')) ? ['buf', Buffer.from(v).toString('hex')] : v) ===
         JSON.stringify(b, (k, v) => (v instanceof Buffer || (v && v.type === 'Buffer')) ? ['buf', Buffer.from(v).toString('hex')] : v);
}
function expectEq(actual, wanted, what) {
  if (!same(actual, wanted)) throw new Error(`${what}: got ${JSON.stringify(actual)}, wanted ${JSON.stringify(wanted)}`);
}
async function oraError(fn) {
  try {
    await fn();
  } catch (e) {
    return e;
  }
  throw new Error('no error raised');
}
const noPlsql = (e) => e.errorNum === 900 || e.errorNum === 6550 || /^PLS-/.test(e.message || '');

async function withConn(opts, fn) {
  const c = await connect(opts);
  try {
    return await fn(c);
  } finally {
    await c.close();
  }
}

// ---------------------------------------------------------------- scenarios

const scenarios = {
  async connect_12c() {
    await withConn({}, async (c) => {
      expect(/^\d+\./.test(c.oracleServerVersionString), `server version ${c.oracleServerVersionString}`);
      await c.ping();
      expectEq((await c.execute('select 1 from dual')).rows, [[1]], 'select 1 from dual');
    });
  },

  async connect_by_sid() {
    const descriptor = (sid) => `(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=${HOST})(PORT=${PORT}))(CONNECT_DATA=(SID=${sid})))`;
    const c = await oracledb.getConnection({user: USER, password: PASSWORD, connectString: descriptor(SERVICE)});
    try {
      await c.ping();
      expectEq((await c.execute('select 1 from dual')).rows, [[1]], 'select 1 from dual');
    } finally {
      await c.close();
    }
    const e = await oraError(() => oracledb.getConnection({user: USER, password: PASSWORD, connectString: descriptor('NO_SUCH_SID')}));
    expect(/12505|NJS-519|not registered/i.test(e.message), e.message);
  },

  async connect_11g() {
    await withConn({port: PORT_11G}, async (c) => {
      expectEq((await c.execute('select 1 from dual')).rows, [[1]], 'select 1 from dual');
    });
  },

  async connect_11g_legacy() {
    await withConn({port: PORT_11G_LEGACY}, async (c) => {
      expectEq((await c.execute('select 1 from dual')).rows, [[1]], 'select 1 from dual');
    });
  },

  async wrong_password() {
    const e = await oraError(() => connect({password: 'not-the-password'}));
    expectEq(e.errorNum, 1017, 'error code');
    expect(/ORA-01017/.test(e.message), e.message);
  },

  async unknown_service() {
    const e = await oraError(() => connect({service: 'NO_SUCH_SERVICE'}));
    expect(/12514|NJS-518|not registered/.test(e.message), e.message);
  },

  async scott_queries() {
    if (TARGET !== 'engine') throw new Skip('needs the embedded database');
    await withConn({}, async (c) => {
      let r = await c.execute('select ename, sal from emp where deptno = 10 order by ename');
      expectEq(r.rows, [['CLARK', 2450], ['KING', 5000], ['MILLER', 1300]], 'department 10');
      r = await c.execute('select count(*), sum(sal) from emp');
      expectEq(r.rows, [[14, 29025]], 'count and total salary');
      r = await c.execute('select d.dname, count(*) from emp e join dept d on d.deptno = e.deptno group by d.dname order by d.dname');
      expectEq(r.rows, [['ACCOUNTING', 3], ['RESEARCH', 5], ['SALES', 6]], 'employees per department');
      r = await c.execute('select ename from emp where sal > (select avg(sal) from emp) order by ename');
      expectEq(r.rows.map((x) => x[0]), ['BLAKE', 'CLARK', 'FORD', 'JONES', 'KING', 'SCOTT'], 'above average');
      r = await c.execute('select ename, hiredate from emp where empno = :e', {e: 7839});
      expectEq(r.rows[0][0], 'KING', 'KING');
      const d = r.rows[0][1];
      expectEq([d.getFullYear(), d.getMonth() + 1, d.getDate()], [1981, 11, 17], 'KING hire date');
      r = await c.execute('select ename, comm from emp where comm is not null order by empno');
      expectEq(r.rows, [['ALLEN', 300], ['WARD', 500], ['MARTIN', 1400], ['TURNER', 0]], 'commissions');
      r = await c.execute('select loc from dept where deptno = :1', [40]);
      expectEq(r.rows, [['BOSTON']], 'dept 40');
      expectEq(r.metaData.map((m) => m.name), ['LOC'], 'describe');
      r = await c.execute('select rowid, dname from dept where deptno = 20');
      expectEq(r.metaData[0].dbType, oracledb.DB_TYPE_ROWID, 'ROWID described as ROWID');
      const [rid, dname] = r.rows[0];
      expectEq([typeof rid, rid.length], ['string', 18], 'ROWID text');
      r = await c.execute('select dname from dept where rowid = :r', {r: rid});
      expectEq(r.rows, [[dname]], 'row found by its ROWID');
    });
  },

  async fetch_100k_array_sizes() {
    const n = 100000;
    await withConn({service: 'SYNTHETIC', user: 'bench', password: 'bench'}, async (c) => {
      for (const size of [7, 100, 1000, 10000]) {
        const r = await c.execute(`select * from synthetic_rows(${n})`, [], {fetchArraySize: size});
        expectEq(r.rows.length, n, `rows at array size ${size}`);
        expectEq(r.rows.reduce((s, x) => s + x[0], 0), n * (n + 1) / 2, `id checksum at array size ${size}`);
        const x = r.rows[9];
        expectEq(x[1], 'name 10', 'NAME');
        expectEq(x[2], 12.5, 'AMOUNT');
        expectEq(x[5], 'C001', 'CODE');
        expectEq(Buffer.from(x[9]).toString('hex'), '000000000000000a', 'BIN');
        expect(r.rows[6][6] === null, 'NOTE is NULL on every 7th row');
        expectEq(r.metaData.map((m) => m.name), ['ID', 'NAME', 'AMOUNT', 'CREATED', 'RATIO', 'CODE', 'NOTE', 'TS', 'FLAG', 'BIN'], 'columns');
      }
    });
  },

  async data_types() {
    await withConn({}, async (c) => {
      if (TARGET === 'engine') {
        await c.execute(`create table conf_types (
            n number, n2 number(10,2), f binary_float, d binary_double, v varchar2(100), ch char(5),
            nv nvarchar2(50), dt date, ts timestamp(6), tz timestamp(6) with time zone,
            r raw(16), c clob)`);
        await c.execute('insert into conf_types values (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12)', [
          12345.678, 99.5, {val: 1.5, type: oracledb.DB_TYPE_BINARY_FLOAT}, {val: 2.25, type: oracledb.DB_TYPE_BINARY_DOUBLE},
          'varchar 한글', 'ab', {val: 'nvarchar 한글', type: oracledb.DB_TYPE_NVARCHAR},
          new Date(2020, 0, 2, 3, 4, 5), {val: new Date(2020, 0, 2, 3, 4, 5, 123), type: oracledb.DB_TYPE_TIMESTAMP},
          {val: new Date(2020, 0, 2, 3, 4, 5, 500), type: oracledb.DB_TYPE_TIMESTAMP_TZ},
          Buffer.from([1, 2, 3]), {val: 'clob text', type: oracledb.CLOB}]);
        await c.commit();
        const r = await c.execute('select n, n2, f, d, v, ch, nv, r from conf_types');
        expectEq(r.rows[0].slice(0, 7), [12345.678, 99.5, 1.5, 2.25, 'varchar 한글', 'ab   ', 'nvarchar 한글'], 'row of every type');
        expectEq(Buffer.from(r.rows[0][7]).toString('hex'), '010203', 'RAW');
        expectEq(r.metaData.map((m) => m.dbTypeName), ['NUMBER', 'NUMBER', 'BINARY_FLOAT', 'BINARY_DOUBLE', 'VARCHAR2', 'CHAR', 'NVARCHAR2', 'RAW'], 'column types');
      }
      // a selected bind comes back as the type it was bound with
      for (const [name, v] of [['number', 42], ['negative', -12.5], ['text', 'hello, 세계'], ['empty', null], ['float', 3.25]]) {
        const r = await c.execute('select :v from dual', {v});
        expectEq(r.rows[0][0], v, `round trip of ${name}`);
      }
      const dt = new Date(2024, 1, 29, 23, 59, 58);
      const r = await c.execute('select :v from dual', {v: dt});
      expectEq(r.rows[0][0].getTime(), dt.getTime(), 'round trip of date');
      const b = await c.execute('select :v from dual', {v: Buffer.from([0, 1, 0xfe, 0xff])});
      expectEq(Buffer.from(b.rows[0][0]).toString('hex'), '0001feff', 'round trip of bytes');
    });
  },

  async dml_visibility() {
    const a = await connect();
    const b = await connect();
    try {
      let table = 't';
      if (TARGET === 'engine') {
        await a.execute('create table conf_dml (id number, name varchar2(40))');
        table = 'conf_dml';
      }
      await a.execute(`delete from ${table}`);
      await a.commit();
      let r = await a.execute(`insert into ${table} values (:a, :b)`, {a: 1, b: 'one'});
      expectEq(r.rowsAffected, 1, 'insert row count');
      r = await a.executeMany(`insert into ${table} values (:a, :b)`, [{a: 2, b: 'two'}, {a: 3, b: 'three'}], {dmlRowCounts: true});
      expectEq(r.rowsAffected, 2, 'executeMany row count');
      expectEq(r.dmlRowCounts, [1, 1], 'row count of each execution');
      r = await b.execute(`select id, name from ${table} order by id`);
      expectEq(r.rows, [], 'uncommitted rows are invisible to the other session');
      await a.commit();
      r = await b.execute(`select id, name from ${table} order by id`);
      expectEq(r.rows, [[1, 'one'], [2, 'two'], [3, 'three']], 'committed rows');
      r = await a.execute(`delete from ${table}`);
      expectEq(r.rowsAffected, 3, 'delete row count');
      await a.rollback();
      r = await b.execute(`select id, name from ${table} order by id`);
      expectEq(r.rows.length, 3, 'rolled back delete');
    } finally {
      await a.close();
      await b.close();
    }
  },

  async plsql_out_binds() {
    await withConn({}, async (c) => {
      let r;
      try {
        r = await c.execute('begin :o := :i * 2; end;', {o: {dir: oracledb.BIND_OUT, type: oracledb.NUMBER}, i: 21});
      } catch (e) {
        if (TARGET === 'engine' && noPlsql(e)) throw new Skip('the embedded database does not run anonymous PL/SQL blocks yet');
        throw e;
      }
      expectEq(r.outBinds.o, 42, 'out bind');
    });
  },

  async dbms_output_lines() {
    await withConn({}, async (c) => {
      if (TARGET === 'engine') {
        try {
          await c.execute("begin dbms_output.enable; dbms_output.put_line('line one'); dbms_output.put_line('line two'); end;");
        } catch (e) {
          if (noPlsql(e)) throw new Skip('the embedded database does not run anonymous PL/SQL blocks yet');
          throw e;
        }
      }
      const r = await c.execute('begin dbms_output.get_lines(:1, :2); end;',
        [{dir: oracledb.BIND_OUT, type: oracledb.STRING, maxSize: 100, maxArraySize: 10}, {dir: oracledb.BIND_INOUT, val: 10}]);
      expectEq(r.outBinds[1], 2, 'line count');
      expectEq(r.outBinds[0].slice(0, 2), ['line one', 'line two'], 'lines');
    });
  },

  async lob_read() {
    const text = '한글 CLOB '.repeat(5000);
    const blob = Buffer.alloc(100000);
    for (let i = 0; i < blob.length; i++) blob[i] = i % 251;
    await withConn({}, async (c) => {
      let sql = 'select lobs from dual';
      if (TARGET === 'engine') {
        await c.execute('create table conf_lobs (id number, c clob, b blob)');
        await c.execute('insert into conf_lobs (id, c) values (1, :1)', [{val: text, type: oracledb.CLOB}]);
        await c.execute('insert into conf_lobs values (2, null, null)');
        await c.execute('update conf_lobs set b = :1 where id = 1', [{val: blob, type: oracledb.BLOB}]);
        await c.commit();
        sql = 'select c, b from conf_lobs order by id';
      } else {
        // a CLOB bind travels as a temporary LOB written by the client
        const t = await c.execute('select :v from dual', {v: {type: oracledb.CLOB, val: text.slice(0, 3000)}});
        expectEq(await t.rows[0][0].getData(), text.slice(0, 3000), 'temporary CLOB bind');
      }
      let r = await c.execute(sql);
      const [clob, b] = r.rows[0];
      expectEq(await clob.getData(), text, 'CLOB content');
      expectEq(clob.length, text.length, 'CLOB length');
      expect(clob.chunkSize > 0, 'CLOB chunk size');
      r = await c.execute(sql, [], {fetchInfo: {C: {type: oracledb.STRING}, B: {type: oracledb.BUFFER}}});
      expectEq(r.rows[0][0], text, 'CLOB fetched as a string');
      if (TARGET === 'engine') expectEq([r.rows[1][0], r.rows[1][1]], [null, null], 'NULL LOBs');
      expectEq((await b.getData()).equals(blob), true, 'BLOB content');
      expect(b.chunkSize > 0, 'BLOB chunk size');
      expectEq(Buffer.from(r.rows[0][1]).equals(blob), true, 'BLOB fetched as a buffer');
    });
  },

  async error_offset() {
    await withConn({}, async (c) => {
      const e = await oraError(() => c.execute('select * from no_such_table'));
      expectEq(e.errorNum, 942, 'error code');
      expectEq(e.offset, 14, 'error offset');
      expect(/^ORA-00942/.test(e.message), e.message);
      expectEq((await c.execute('select 1 from dual')).rows, [[1]], 'session usable after the error');
    });
  },

  async cancel_long_query() {
    await withConn({service: 'SYNTHETIC', user: 'bench', password: 'bench'}, async (c) => {
      const t0 = Date.now();
      setTimeout(() => c.break(), 1000);
      const e = await oraError(() => c.execute('select * from synthetic_sleep(30)'));
      const elapsed = (Date.now() - t0) / 1000;
      expectEq(e.errorNum, 1013, 'error code');
      expect(elapsed < 5, `cancelled after ${elapsed.toFixed(1)}s`);
      expectEq((await c.execute('select * from synthetic_rows(5)')).rows.length, 5, 'session usable after cancel');
    });
  },

  async cancel_database_query() {
    if (TARGET !== 'engine') throw new Skip('needs the embedded database');
    await withConn({}, async (c) => {
      const t0 = Date.now();
      setTimeout(() => c.break(), 1000);
      const e = await oraError(() => c.execute('select count(*) from emp a, emp b, emp c, emp d, emp e, emp f, emp g'));
      const elapsed = (Date.now() - t0) / 1000;
      expectEq(e.errorNum, 1013, 'error code');
      expect(elapsed < 5, `cancelled after ${elapsed.toFixed(1)}s`);
      expectEq((await c.execute('select count(*) from dept')).rows, [[4]], 'session usable after cancel');
    });
  },

  async concurrent_clients() {
    const errors = [];
    await Promise.all(Array.from({length: 24}, async (_, i) => {
      try {
        await withConn({}, async (c) => {
          for (let k = 0; k < 3; k++) {
            let r, wanted;
            if (TARGET === 'engine') {
              wanted = [10, 20, 30, 40][i % 4];
              r = await c.execute('select deptno from dept where deptno = :d', {d: wanted});
            } else {
              wanted = i;
              r = await c.execute('select :v from dual', {v: i});
            }
            if (r.rows[0][0] !== wanted) errors.push(`client ${i}: wrong answer`);
          }
        });
        await withConn({service: 'SYNTHETIC', user: 'bench', password: 'bench'}, async (c) => {
          const r = await c.execute('select * from synthetic_rows(3000)', [], {fetchArraySize: 500});
          if (r.rows.length !== 3000) errors.push(`client ${i}: wrong row count`);
        });
      } catch (e) {
        errors.push(`client ${i}: ${e.message}`);
      }
    }));
    expect(errors.length === 0, errors.slice(0, 3).join('; '));
  },
};

(async () => {
  if (!oracledb.thin) {
    console.log('FAIL setup: node-oracledb is not in thin mode');
    process.exit(1);
  }
  const only = new Set(process.argv.slice(2));
  let failed = 0;
  for (const [name, fn] of Object.entries(scenarios)) {
    if (only.size && !only.has(name)) continue;
    try {
      await fn();
      console.log(`PASS ${name}`);
    } catch (e) {
      if (e instanceof Skip) {
        console.log(`SKIP ${name}: ${e.message}`);
      } else {
        failed++;
        console.log(`FAIL ${name}: ${(e && e.message ? e.message : String(e)).split('\n')[0]}`);
      }
    }
  }
  process.exit(failed ? 1 : 0);
})();
