// The HR demo schema of the sample database: regions to job history, with
// a few thousand generated, deterministic employees.
#include "db/embedded/SampleSchema.h"

namespace quarn::embedded {

namespace {

// Tables are created parents first, so each FOREIGN KEY names a table that already exists.
// DEPARTMENTS.MANAGER_ID gets no key here because EMPLOYEES does not exist yet; hrGenerated adds
// DEPT_MGR_FK once managers are filled in. A REFERENCES clause without a column list, as in
// EMP_DEPT_FK, points at the referenced table's primary key.
QStringList hrTables() {
  return {
      QStringLiteral("CREATE TABLE REGIONS (REGION_ID NUMBER CONSTRAINT REGION_ID_NN NOT NULL, REGION_NAME VARCHAR2(25), "
                     "CONSTRAINT REG_ID_PK PRIMARY KEY (REGION_ID))"),
      QStringLiteral("CREATE TABLE COUNTRIES (COUNTRY_ID CHAR(2) CONSTRAINT COUNTRY_ID_NN NOT NULL, COUNTRY_NAME VARCHAR2(40), "
                     "REGION_ID NUMBER, CONSTRAINT COUNTRY_C_ID_PK PRIMARY KEY (COUNTRY_ID), "
                     "CONSTRAINT COUNTR_REG_FK FOREIGN KEY (REGION_ID) REFERENCES REGIONS (REGION_ID))"),
      QStringLiteral("CREATE TABLE LOCATIONS (LOCATION_ID NUMBER(4), STREET_ADDRESS VARCHAR2(40), POSTAL_CODE VARCHAR2(12), "
                     "CITY VARCHAR2(30) CONSTRAINT LOC_CITY_NN NOT NULL, STATE_PROVINCE VARCHAR2(25), COUNTRY_ID CHAR(2), "
                     "CONSTRAINT LOC_ID_PK PRIMARY KEY (LOCATION_ID), CONSTRAINT LOC_C_ID_FK FOREIGN KEY (COUNTRY_ID) REFERENCES COUNTRIES (COUNTRY_ID))"),
      QStringLiteral("CREATE TABLE DEPARTMENTS (DEPARTMENT_ID NUMBER(4), DEPARTMENT_NAME VARCHAR2(30) CONSTRAINT DEPT_NAME_NN NOT NULL, "
                     "MANAGER_ID NUMBER(6), LOCATION_ID NUMBER(4), CONSTRAINT DEPT_ID_PK PRIMARY KEY (DEPARTMENT_ID), "
                     "CONSTRAINT DEPT_LOC_FK FOREIGN KEY (LOCATION_ID) REFERENCES LOCATIONS (LOCATION_ID))"),
      QStringLiteral("CREATE TABLE JOBS (JOB_ID VARCHAR2(10), JOB_TITLE VARCHAR2(35) CONSTRAINT JOB_TITLE_NN NOT NULL, "
                     "MIN_SALARY NUMBER(6), MAX_SALARY NUMBER(6), CONSTRAINT JOB_ID_PK PRIMARY KEY (JOB_ID))"),
      QStringLiteral("CREATE TABLE EMPLOYEES (EMPLOYEE_ID NUMBER(6), FIRST_NAME VARCHAR2(20), "
                     "LAST_NAME VARCHAR2(25) CONSTRAINT EMP_LAST_NAME_NN NOT NULL, EMAIL VARCHAR2(25) CONSTRAINT EMP_EMAIL_NN NOT NULL, "
                     "PHONE_NUMBER VARCHAR2(20), HIRE_DATE DATE CONSTRAINT EMP_HIRE_DATE_NN NOT NULL, "
                     "JOB_ID VARCHAR2(10) CONSTRAINT EMP_JOB_NN NOT NULL, SALARY NUMBER(8,2), COMMISSION_PCT NUMBER(2,2), "
                     "MANAGER_ID NUMBER(6), DEPARTMENT_ID NUMBER(4), CONSTRAINT EMP_SALARY_MIN CHECK (SALARY > 0), "
                     "CONSTRAINT EMP_EMAIL_UK UNIQUE (EMAIL), CONSTRAINT EMP_EMP_ID_PK PRIMARY KEY (EMPLOYEE_ID), "
                     "CONSTRAINT EMP_DEPT_FK FOREIGN KEY (DEPARTMENT_ID) REFERENCES DEPARTMENTS, "
                     "CONSTRAINT EMP_JOB_FK FOREIGN KEY (JOB_ID) REFERENCES JOBS (JOB_ID), "
                     "CONSTRAINT EMP_MANAGER_FK FOREIGN KEY (MANAGER_ID) REFERENCES EMPLOYEES)"),
      QStringLiteral("CREATE TABLE JOB_HISTORY (EMPLOYEE_ID NUMBER(6) CONSTRAINT JHIST_EMPLOYEE_NN NOT NULL, "
                     "START_DATE DATE CONSTRAINT JHIST_START_DATE_NN NOT NULL, END_DATE DATE CONSTRAINT JHIST_END_DATE_NN NOT NULL, "
                     "JOB_ID VARCHAR2(10) CONSTRAINT JHIST_JOB_NN NOT NULL, DEPARTMENT_ID NUMBER(4), "
                     "CONSTRAINT JHIST_DATE_INTERVAL CHECK (END_DATE > START_DATE), "
                     "CONSTRAINT JHIST_EMP_ID_ST_DATE_PK PRIMARY KEY (EMPLOYEE_ID, START_DATE), "
                     "CONSTRAINT JHIST_JOB_FK FOREIGN KEY (JOB_ID) REFERENCES JOBS, "
                     "CONSTRAINT JHIST_EMP_FK FOREIGN KEY (EMPLOYEE_ID) REFERENCES EMPLOYEES, "
                     "CONSTRAINT JHIST_DEPT_FK FOREIGN KEY (DEPARTMENT_ID) REFERENCES DEPARTMENTS)"),
  };
}

// Rows as UNION ALL selects, one INSERT per table.
QString insertRows(const char *table, const QStringList &rows) {
  // Each row is SQL text spliced in as is, so strings must already be quoted, with any quote
  // inside doubled. For example, {"1, 'Europe'", "2, 'Americas'"} becomes INSERT INTO REGIONS
  // SELECT 1, 'Europe' FROM DUAL UNION ALL SELECT 2, 'Americas' FROM DUAL. Every caller here
  // passes at least one row.
  QStringList sel;
  for (const QString &r : rows) sel << QStringLiteral("SELECT ") + r + QStringLiteral(" FROM DUAL");
  return QStringLiteral("INSERT INTO %1 %2").arg(QLatin1String(table), sel.join(QStringLiteral(" UNION ALL ")));
}

QStringList hrFixedRows() {
  QStringList out;
  // REGION_IDs 1 to 4 are the values the country rows refer to.
  out << insertRows("REGIONS", {QStringLiteral("1, 'Europe'"), QStringLiteral("2, 'Americas'"), QStringLiteral("3, 'Asia'"),
                                QStringLiteral("4, 'Middle East and Africa'")});
  // The third column is the REGION_ID of the regions inserted just above. It goes in unquoted, as
  // a number.
  const char *countries[][3] = {
      {"AR", "Argentina", "2"}, {"AU", "Australia", "3"}, {"BE", "Belgium", "1"}, {"BR", "Brazil", "2"}, {"CA", "Canada", "2"},
      {"CH", "Switzerland", "1"}, {"CN", "China", "3"}, {"DE", "Germany", "1"}, {"DK", "Denmark", "1"}, {"EG", "Egypt", "4"},
      {"FR", "France", "1"}, {"IL", "Israel", "4"}, {"IN", "India", "3"}, {"IT", "Italy", "1"}, {"JP", "Japan", "3"},
      {"KR", "Korea, Republic of", "3"}, {"KW", "Kuwait", "4"}, {"MX", "Mexico", "2"}, {"NG", "Nigeria", "4"}, {"NL", "Netherlands", "1"},
      {"SG", "Singapore", "3"}, {"UK", "United Kingdom", "1"}, {"US", "United States of America", "2"}, {"ZM", "Zambia", "4"},
      {"ZW", "Zimbabwe", "4"}};
  QStringList rows;
  for (const auto &c : countries) rows << QStringLiteral("'%1', '%2', %3").arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]));
  out << insertRows("COUNTRIES", rows);
  // LOCATION_ID runs from 1000 to 2100 in steps of 100, twelve rows in all. The department formula
  // below relies on exactly this range.
  rows = {
      QStringLiteral("1000, '12 Teheran-ro', '06236', 'Seoul', 'Seoul', 'KR'"),
      QStringLiteral("1100, '55 Haeundae-ro', '48058', 'Busan', 'Busan', 'KR'"),
      QStringLiteral("1200, '2-1 Marunouchi', '100-0005', 'Tokyo', 'Tokyo Prefecture', 'JP'"),
      QStringLiteral("1300, '9 Raffles Place', '048619', 'Singapore', NULL, 'SG'"),
      QStringLiteral("1400, '2004 Charade Rd', '98199', 'Seattle', 'Washington', 'US'"),
      QStringLiteral("1500, '2011 Interiors Blvd', '99236', 'South San Francisco', 'California', 'US'"),
      QStringLiteral("1600, '147 Spadina Ave', 'M5V 2L7', 'Toronto', 'Ontario', 'CA'"),
      QStringLiteral("1700, '8204 Arthur St', NULL, 'London', NULL, 'UK'"),
      QStringLiteral("1800, 'Schwanthalerstr. 7031', '80925', 'Munich', 'Bavaria', 'DE'"),
      QStringLiteral("1900, 'Rua Frei Caneca 1360', '01307-002', 'Sao Paulo', 'Sao Paulo', 'BR'"),
      QStringLiteral("2000, '12-98 Victoria Street', '2901', 'Sydney', 'New South Wales', 'AU'"),
      QStringLiteral("2100, '1298 Vileparle (E)', '490231', 'Bombay', 'Maharashtra', 'IN'"),
  };
  out << insertRows("LOCATIONS", rows);
  // Salary bounds go in unquoted, as numbers. These JOB_IDs are the only codes the generated
  // employees and job history pick from.
  const char *jobs[][4] = {
      {"AD_PRES", "President", "20080", "40000"}, {"AD_VP", "Administration Vice President", "15000", "30000"},
      {"AD_ASST", "Administration Assistant", "3000", "6000"}, {"FI_MGR", "Finance Manager", "8200", "16000"},
      {"FI_ACCOUNT", "Accountant", "4200", "9000"}, {"AC_MGR", "Accounting Manager", "8200", "16000"},
      {"AC_ACCOUNT", "Public Accountant", "4200", "9000"}, {"SA_MAN", "Sales Manager", "10000", "20080"},
      {"SA_REP", "Sales Representative", "6000", "12008"}, {"PU_MAN", "Purchasing Manager", "8000", "15000"},
      {"PU_CLERK", "Purchasing Clerk", "2500", "5500"}, {"ST_MAN", "Stock Manager", "5500", "8500"},
      {"ST_CLERK", "Stock Clerk", "2008", "5000"}, {"SH_CLERK", "Shipping Clerk", "2500", "5500"},
      {"IT_PROG", "Programmer", "4000", "10000"}, {"MK_MAN", "Marketing Manager", "9000", "15000"},
      {"MK_REP", "Marketing Representative", "4000", "9000"}, {"HR_REP", "Human Resources Representative", "4000", "9000"},
      {"PR_REP", "Public Relations Representative", "4500", "10500"}};
  rows.clear();
  for (const auto &j : jobs)
    rows << QStringLiteral("'%1', '%2', %3, %4").arg(QLatin1String(j[0]), QLatin1String(j[1]), QLatin1String(j[2]), QLatin1String(j[3]));
  out << insertRows("JOBS", rows);
  const char *depts[] = {"Administration", "Marketing", "Purchasing", "Human Resources", "Shipping", "IT", "Public Relations",
                         "Sales", "Executive", "Finance", "Accounting", "Treasury", "Corporate Tax", "Control And Credit",
                         "Shareholder Services", "Benefits", "Manufacturing", "Construction", "Contracting", "Operations",
                         "IT Support", "NOC", "IT Helpdesk", "Government Sales", "Retail Sales", "Recruiting", "Payroll"};
  rows.clear();
  // i counts departments from 1, so DEPARTMENT_ID runs from 10 to 270 for these 27 names.
  // DEPARTMENTS_SEQ starts at 280, just after them.
  int i = 0;
  for (const char *d : depts) {
    ++i;
    // LOCATION_ID is 1000 + ((i*7) mod 12)*100: i=1 gives 1700, i=2 gives 1200 and i=12 gives
    // 1000. Because 7 and 12 share no factor, the first twelve departments land on all twelve
    // locations. MANAGER_ID stays NULL until hrGenerated sets it.
    rows << QStringLiteral("%1, '%2', NULL, %3").arg(i * 10).arg(QLatin1String(d)).arg(1000 + ((i * 7) % 12) * 100);
  }
  out << insertRows("DEPARTMENTS", rows);
  return out;
}

// The statements run in this order. First the employee INSERT. Then each department's MANAGER_ID
// is set to its lowest employee id, or NULL where the department has none. Then DEPT_MGR_FK is
// added, only now that both tables hold rows. Last comes job history. Each column is a fixed
// function of n over LEVEL 1 to 2000, so every build yields the same rows. Job history goes to
// each id divisible by 7 and runs from HIRE_DATE - 1500 + MOD(id,300) to HIRE_DATE - 1, so every
// span is at least 1200 days and meets JHIST_DATE_INTERVAL.
QStringList hrGenerated() {
  // Traced for n=4: id 103, email EMP103, phone 010.0148.0212, and a hire date 388 days after the
  // base date. MOD(4,12)=4 gives ST_CLERK, salary is 2500 + MOD(524,90)*100 = 9900, there is no
  // commission, manager is 100 + TRUNC(2/10) = 100, and department is 10*(1+4) = 50. Salaries stay
  // within 2500 to 11400. Commission, 0.10 to 0.25, goes only to MOD(n,12) of 1 and 2 (SA_REP) and
  // 11 (the DECODE default, SA_MAN). Every manager id is below the employee's own; for example,
  // n=12 to 21 report to 101. Ids 100 to 2099 leave EMPLOYEES_SEQ to start at 2100.
  return {
      QStringLiteral(
          "INSERT INTO EMPLOYEES (EMPLOYEE_ID, FIRST_NAME, LAST_NAME, EMAIL, PHONE_NUMBER, HIRE_DATE, JOB_ID, SALARY, COMMISSION_PCT, "
          "MANAGER_ID, DEPARTMENT_ID) "
          "SELECT 99 + n, "
          "DECODE(MOD(n, 16), 0, 'Steven', 1, 'Neena', 2, 'Lex', 3, 'Alexander', 4, 'Bruce', 5, 'David', 6, 'Valli', 7, 'Diana', "
          "8, 'Nancy', 9, 'Daniel', 10, 'John', 11, '민준', 12, '서연', 13, 'Ismael', 14, 'Luis', 'Den'), "
          "DECODE(MOD(TRUNC(n / 16), 20), 0, 'King', 1, 'Kochhar', 2, 'De Haan', 3, 'Hunold', 4, 'Ernst', 5, 'Austin', 6, 'Pataballa', "
          "7, 'Lorentz', 8, 'Greenberg', 9, 'Faviet', 10, 'Chen', 11, '김', 12, '이', 13, '박', 14, 'Sciarra', 15, 'Urman', 16, 'Popp', "
          "17, 'Raphaely', 18, 'Khoo', 'Baida'), "
          "'EMP' || TO_CHAR(99 + n), "
          "'010.' || LPAD(MOD(n * 37, 10000), 4, '0') || '.' || LPAD(MOD(n * 53, 10000), 4, '0'), "
          "DATE '2008-01-01' + MOD(n * 97, 5400), "
          "CASE WHEN n = 1 THEN 'AD_PRES' WHEN n <= 3 THEN 'AD_VP' ELSE DECODE(MOD(n, 12), 0, 'IT_PROG', 1, 'SA_REP', 2, 'SA_REP', "
          "3, 'ST_CLERK', 4, 'ST_CLERK', 5, 'SH_CLERK', 6, 'FI_ACCOUNT', 7, 'PU_CLERK', 8, 'MK_REP', 9, 'HR_REP', 10, 'AC_ACCOUNT', "
          "'SA_MAN') END, "
          "CASE WHEN n = 1 THEN 24000 WHEN n <= 3 THEN 17000 ELSE 2500 + MOD(n * 131, 90) * 100 END, "
          "CASE WHEN n > 3 AND MOD(n, 12) IN (1, 2, 11) THEN MOD(n, 4) * 0.05 + 0.1 END, "
          "CASE WHEN n > 1 THEN 100 + TRUNC((n - 2) / 10) END, "
          "CASE WHEN n <= 3 THEN 90 WHEN MOD(n, 97) = 0 THEN NULL ELSE 10 * (1 + MOD(n, 27)) END "
          "FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 2000)"),
      QStringLiteral("UPDATE DEPARTMENTS d SET MANAGER_ID = (SELECT MIN(e.EMPLOYEE_ID) FROM EMPLOYEES e WHERE e.DEPARTMENT_ID = d.DEPARTMENT_ID)"),
      QStringLiteral("ALTER TABLE DEPARTMENTS ADD CONSTRAINT DEPT_MGR_FK FOREIGN KEY (MANAGER_ID) REFERENCES EMPLOYEES (EMPLOYEE_ID)"),
      QStringLiteral("INSERT INTO JOB_HISTORY (EMPLOYEE_ID, START_DATE, END_DATE, JOB_ID, DEPARTMENT_ID) "
                     "SELECT EMPLOYEE_ID, HIRE_DATE - 1500 + MOD(EMPLOYEE_ID, 300), HIRE_DATE - 1, "
                     "DECODE(MOD(EMPLOYEE_ID, 3), 0, 'IT_PROG', 1, 'ST_CLERK', 'AC_ACCOUNT'), DEPARTMENT_ID "
                     "FROM EMPLOYEES WHERE MOD(EMPLOYEE_ID, 7) = 0"),
  };
}

// Indexes, sequences and the view come after the data is loaded. LOCATIONS_SEQ and DEPARTMENTS_SEQ
// start past the highest fixed ids. The view inner-joins all six tables, so employees with a NULL
// DEPARTMENT_ID (n a multiple of 97) drop out of it. WITH READ ONLY refuses DML through it.
QStringList hrObjects() {
  return {
      QStringLiteral("CREATE INDEX EMP_DEPARTMENT_IX ON EMPLOYEES (DEPARTMENT_ID)"),
      QStringLiteral("CREATE INDEX EMP_JOB_IX ON EMPLOYEES (JOB_ID)"),
      QStringLiteral("CREATE INDEX EMP_MANAGER_IX ON EMPLOYEES (MANAGER_ID)"),
      QStringLiteral("CREATE INDEX EMP_NAME_IX ON EMPLOYEES (LAST_NAME, FIRST_NAME)"),
      QStringLiteral("CREATE INDEX DEPT_LOCATION_IX ON DEPARTMENTS (LOCATION_ID)"),
      QStringLiteral("CREATE INDEX JHIST_JOB_IX ON JOB_HISTORY (JOB_ID)"),
      QStringLiteral("CREATE INDEX JHIST_EMPLOYEE_IX ON JOB_HISTORY (EMPLOYEE_ID)"),
      QStringLiteral("CREATE INDEX JHIST_DEPARTMENT_IX ON JOB_HISTORY (DEPARTMENT_ID)"),
      QStringLiteral("CREATE INDEX LOC_CITY_IX ON LOCATIONS (CITY)"),
      QStringLiteral("CREATE INDEX LOC_STATE_PROVINCE_IX ON LOCATIONS (STATE_PROVINCE)"),
      QStringLiteral("CREATE INDEX LOC_COUNTRY_IX ON LOCATIONS (COUNTRY_ID)"),
      QStringLiteral("CREATE SEQUENCE LOCATIONS_SEQ START WITH 3300 INCREMENT BY 100 MAXVALUE 9900 NOCACHE NOCYCLE"),
      QStringLiteral("CREATE SEQUENCE DEPARTMENTS_SEQ START WITH 280 INCREMENT BY 10 MAXVALUE 9990 NOCACHE NOCYCLE"),
      QStringLiteral("CREATE SEQUENCE EMPLOYEES_SEQ START WITH 2100 INCREMENT BY 1 NOCACHE NOCYCLE"),
      QStringLiteral(
          "CREATE OR REPLACE VIEW EMP_DETAILS_VIEW (EMPLOYEE_ID, JOB_ID, MANAGER_ID, DEPARTMENT_ID, LOCATION_ID, COUNTRY_ID, FIRST_NAME, "
          "LAST_NAME, SALARY, COMMISSION_PCT, DEPARTMENT_NAME, JOB_TITLE, CITY, STATE_PROVINCE, COUNTRY_NAME, REGION_NAME) AS "
          "SELECT e.employee_id, e.job_id, e.manager_id, e.department_id, d.location_id, l.country_id, e.first_name, e.last_name, "
          "e.salary, e.commission_pct, d.department_name, j.job_title, l.city, l.state_province, c.country_name, r.region_name "
          "FROM employees e, departments d, jobs j, locations l, countries c, regions r "
          "WHERE e.department_id = d.department_id AND d.location_id = l.location_id AND l.country_id = c.country_id "
          "AND c.region_id = r.region_id AND j.job_id = e.job_id WITH READ ONLY"),
  };
}

// Only some columns get a comment. Each row names a table, or a table and column, created by
// hrTables.
QStringList hrComments() {
  const char *const table[][2] = {
      {"REGIONS", "지역 정보. Regions, each containing countries"},
      {"COUNTRIES", "국가 정보. Countries, each belonging to a region"},
      {"LOCATIONS", "사무실과 창고 등 회사 시설의 주소. Addresses of company offices, warehouses and sites"},
      {"DEPARTMENTS", "부서 정보. Departments, with their manager and location"},
      {"JOBS", "직무와 급여 범위. Jobs with their salary range"},
      {"EMPLOYEES", "사원 정보. Employees, with their job, salary, manager and department"},
      {"JOB_HISTORY", "사원의 이전 직무 이력. Earlier jobs held by employees"},
  };
  const char *const column[][3] = {
      {"REGIONS", "REGION_ID", "지역 번호 (기본 키)"},
      {"REGIONS", "REGION_NAME", "Name of the region"},
      {"COUNTRIES", "COUNTRY_ID", "두 글자 국가 코드 (기본 키)"},
      {"COUNTRIES", "COUNTRY_NAME", "Country name"},
      {"LOCATIONS", "CITY", "도시 이름 (필수)"},
      {"LOCATIONS", "POSTAL_CODE", "Postal code of the location"},
      {"DEPARTMENTS", "DEPARTMENT_NAME", "부서 이름"},
      {"DEPARTMENTS", "MANAGER_ID", "Manager of the department; references EMPLOYEES"},
      {"JOBS", "JOB_ID", "직무 코드 (기본 키)"},
      {"JOBS", "MIN_SALARY", "Lowest salary of the job"},
      {"EMPLOYEES", "EMPLOYEE_ID", "사원 번호 (기본 키)"},
      {"EMPLOYEES", "LAST_NAME", "성"},
      {"EMPLOYEES", "EMAIL", "Email name, unique"},
      {"EMPLOYEES", "HIRE_DATE", "입사일"},
      {"EMPLOYEES", "SALARY", "월 급여; 0보다 커야 함"},
      {"EMPLOYEES", "COMMISSION_PCT", "Commission as a fraction of the salary; sales people only"},
      {"EMPLOYEES", "MANAGER_ID", "Manager of the employee; references EMPLOYEES"},
      {"JOB_HISTORY", "START_DATE", "직무 시작일"},
      {"JOB_HISTORY", "END_DATE", "Last day of the job; later than START_DATE"},
  };
  // Comment texts are spliced between single quotes unescaped, so none of them may contain a
  // quote. Names go through QLatin1String. The texts, some of them not ASCII, go through
  // QString::fromUtf8.
  QStringList out;
  for (const auto &t : table)
    out << QStringLiteral("COMMENT ON TABLE %1 IS '%2'").arg(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  for (const auto &c : column)
    out << QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(QLatin1String(c[0]), QLatin1String(c[1]), QString::fromUtf8(c[2]));
  return out;
}

} // namespace

// The order matters. Rows need their tables, generated rows need JOBS and DEPARTMENTS filled,
// DEPT_MGR_FK needs EMPLOYEES, and comments need the tables. The statements are unqualified, so
// the caller runs them with HR as the current schema.
QStringList hrScript() { return hrTables() + hrFixedRows() + hrGenerated() + hrObjects() + hrComments(); }

} // namespace quarn::embedded
