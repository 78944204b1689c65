#include "db/embedded/plsql/PlHandler.h"

namespace quarn::embedded::plsql {

namespace {

QStringList scottUnits() {
  return {
      QStringLiteral("CREATE OR REPLACE FUNCTION get_dname (p_deptno IN NUMBER) RETURN VARCHAR2 IS\n"
                     "  -- 부서 번호로 부서 이름을 찾는다 / department name of a department number\n"
                     "  v_dname dept.dname%TYPE;\n"
                     "BEGIN\n"
                     "  SELECT dname INTO v_dname FROM dept WHERE deptno = p_deptno;\n"
                     "  RETURN v_dname;\n"
                     "EXCEPTION\n"
                     "  WHEN NO_DATA_FOUND THEN\n"
                     "    RETURN NULL;\n"
                     "END get_dname;"),
      QStringLiteral("CREATE OR REPLACE PROCEDURE show_dept (p_deptno IN NUMBER) IS\n"
                     "  -- 부서의 사원 목록을 DBMS_OUTPUT 으로 출력한다 / lists a department's employees through DBMS_OUTPUT\n"
                     "  v_count PLS_INTEGER := 0;\n"
                     "BEGIN\n"
                     "  DBMS_OUTPUT.PUT_LINE('Department ' || p_deptno || ': ' || NVL(get_dname(p_deptno), '?'));\n"
                     "  FOR r IN (SELECT empno, ename, job, sal FROM emp WHERE deptno = p_deptno ORDER BY empno) LOOP\n"
                     "    DBMS_OUTPUT.PUT_LINE('  ' || r.empno || ' ' || RPAD(r.ename, 10) || RPAD(r.job, 10) || r.sal);\n"
                     "    v_count := v_count + 1;\n"
                     "  END LOOP;\n"
                     "  DBMS_OUTPUT.PUT_LINE(v_count || ' employee(s)');\n"
                     "END show_dept;"),
      QStringLiteral("CREATE OR REPLACE PACKAGE emp_mgmt IS\n"
                     "  -- 사원 관리 패키지 / employee management\n"
                     "  -- 이 세션에서 급여를 올린 횟수 / raises given in this session (package state)\n"
                     "  g_raise_count NUMBER := 0;\n"
                     "  e_no_emp EXCEPTION;\n"
                     "  PRAGMA EXCEPTION_INIT(e_no_emp, -20100);\n"
                     "  FUNCTION annual_salary (p_empno IN NUMBER) RETURN NUMBER;\n"
                     "  FUNCTION dept_count (p_deptno IN NUMBER) RETURN NUMBER;\n"
                     "  PROCEDURE raise_salary (p_empno IN NUMBER, p_pct IN NUMBER DEFAULT 10);\n"
                     "  PROCEDURE hire (p_ename IN VARCHAR2, p_job IN VARCHAR2, p_mgr IN NUMBER, p_sal IN NUMBER,\n"
                     "                  p_deptno IN NUMBER, p_empno OUT NUMBER);\n"
                     "END emp_mgmt;"),
      QStringLiteral("CREATE OR REPLACE PACKAGE BODY emp_mgmt IS\n"
                     "  -- 연봉: 12개월 급여와 커미션 / annual salary: twelve months and the commission\n"
                     "  FUNCTION annual_salary (p_empno IN NUMBER) RETURN NUMBER IS\n"
                     "    v_total NUMBER;\n"
                     "  BEGIN\n"
                     "    SELECT sal * 12 + NVL(comm, 0) INTO v_total FROM emp WHERE empno = p_empno;\n"
                     "    RETURN v_total;\n"
                     "  EXCEPTION\n"
                     "    WHEN NO_DATA_FOUND THEN\n"
                     "      RAISE_APPLICATION_ERROR(-20100, 'No employee ' || p_empno);\n"
                     "  END annual_salary;\n"
                     "\n"
                     "  FUNCTION dept_count (p_deptno IN NUMBER) RETURN NUMBER IS\n"
                     "    v_count NUMBER;\n"
                     "  BEGIN\n"
                     "    SELECT COUNT(*) INTO v_count FROM emp WHERE deptno = p_deptno;\n"
                     "    RETURN v_count;\n"
                     "  END dept_count;\n"
                     "\n"
                     "  -- 급여 인상 (퍼센트) / raises a salary by a percentage\n"
                     "  PROCEDURE raise_salary (p_empno IN NUMBER, p_pct IN NUMBER DEFAULT 10) IS\n"
                     "  BEGIN\n"
                     "    UPDATE emp SET sal = ROUND(sal * (1 + p_pct / 100), 2) WHERE empno = p_empno;\n"
                     "    IF SQL%ROWCOUNT = 0 THEN\n"
                     "      RAISE_APPLICATION_ERROR(-20100, 'No employee ' || p_empno);\n"
                     "    END IF;\n"
                     "    g_raise_count := g_raise_count + 1;\n"
                     "  END raise_salary;\n"
                     "\n"
                     "  -- 신규 사원 등록, 새 사원 번호를 돌려준다 / hires an employee and returns the new number\n"
                     "  PROCEDURE hire (p_ename IN VARCHAR2, p_job IN VARCHAR2, p_mgr IN NUMBER, p_sal IN NUMBER,\n"
                     "                  p_deptno IN NUMBER, p_empno OUT NUMBER) IS\n"
                     "  BEGIN\n"
                     "    SELECT NVL(MAX(empno), 7000) + 1 INTO p_empno FROM emp;\n"
                     "    INSERT INTO emp (empno, ename, job, mgr, hiredate, sal, deptno)\n"
                     "    VALUES (p_empno, UPPER(p_ename), UPPER(p_job), p_mgr, TRUNC(SYSDATE), p_sal, p_deptno);\n"
                     "  END hire;\n"
                     "END emp_mgmt;"),
      QStringLiteral("CREATE OR REPLACE TRIGGER emp_sal_check\n"
                     "BEFORE INSERT OR UPDATE OF sal, comm ON emp\n"
                     "FOR EACH ROW\n"
                     "WHEN (NEW.sal < 0 OR NEW.comm < 0)\n"
                     "BEGIN\n"
                     "  -- 급여와 커미션은 음수일 수 없다 / salary and commission cannot be negative\n"
                     "  RAISE_APPLICATION_ERROR(-20001, 'Salary and commission cannot be negative (' || :NEW.ename || ')');\n"
                     "END;"),
      QStringLiteral("CREATE OR REPLACE TRIGGER bonus_upper\n"
                     "BEFORE INSERT OR UPDATE ON bonus\n"
                     "FOR EACH ROW\n"
                     "BEGIN\n"
                     "  -- 이름과 직무는 대문자로 저장한다 / names and jobs are kept in upper case\n"
                     "  :NEW.ename := UPPER(:NEW.ename);\n"
                     "  :NEW.job := UPPER(:NEW.job);\n"
                     "END;"),
  };
}

QStringList hrUnits() {
  return {
      QStringLiteral("CREATE OR REPLACE PROCEDURE add_job_history\n"
                     "  ( p_emp_id          job_history.employee_id%TYPE\n"
                     "  , p_start_date      job_history.start_date%TYPE\n"
                     "  , p_end_date        job_history.end_date%TYPE\n"
                     "  , p_job_id          job_history.job_id%TYPE\n"
                     "  , p_department_id   job_history.department_id%TYPE\n"
                     "  ) IS\n"
                     "  -- 직무 이력 한 건을 기록한다 / records one job history row\n"
                     "BEGIN\n"
                     "  INSERT INTO job_history (employee_id, start_date, end_date, job_id, department_id)\n"
                     "  VALUES (p_emp_id, p_start_date, p_end_date, p_job_id, p_department_id);\n"
                     "END add_job_history;"),
      QStringLiteral("CREATE OR REPLACE FUNCTION get_job_title (p_job_id IN VARCHAR2) RETURN VARCHAR2 IS\n"
                     "  -- 직무 코드의 이름 / title of a job code\n"
                     "  v_title jobs.job_title%TYPE;\n"
                     "BEGIN\n"
                     "  SELECT job_title INTO v_title FROM jobs WHERE job_id = p_job_id;\n"
                     "  RETURN v_title;\n"
                     "EXCEPTION\n"
                     "  WHEN NO_DATA_FOUND THEN\n"
                     "    RETURN NULL;\n"
                     "END get_job_title;"),
      QStringLiteral("CREATE OR REPLACE TRIGGER update_job_history\n"
                     "AFTER UPDATE OF job_id, department_id ON employees\n"
                     "FOR EACH ROW\n"
                     "BEGIN\n"
                     "  -- 직무나 부서가 바뀌면 이전 직무를 이력에 남긴다 / a change of job or department keeps the old one in the history\n"
                     "  add_job_history(:OLD.employee_id, :OLD.hire_date, SYSDATE, :OLD.job_id, :OLD.department_id);\n"
                     "END;"),
  };
}

} // namespace

QStringList sampleUnits(const QString &schema) {
  if (schema == QLatin1String("SCOTT")) return scottUnits();
  if (schema == QLatin1String("HR")) return hrUnits();
  return {};
}

} // namespace quarn::embedded::plsql
