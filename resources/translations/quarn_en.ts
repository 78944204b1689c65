<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>AuditorChecks</name>
    <message>
        <source>칼럼ID(영문)기준 칼럼명(한글)이 다른 경우</source>
        <translation>Same column ID with different column names</translation>
    </message>
    <message>
        <source>칼럼명(한글)기준 칼럼ID(영문)이 다른 경우</source>
        <translation>Same column name with different column IDs</translation>
    </message>
    <message>
        <source>칼럼ID(영문)기준 데이터 타입이 다른 경우</source>
        <translation>Same column ID with different data types</translation>
    </message>
    <message>
        <source>Foreign Key에 인덱스가 없는 경우</source>
        <translation>Foreign keys without an index</translation>
    </message>
    <message>
        <source>칼럼ID 순번</source>
        <translation>Column ID No.</translation>
    </message>
    <message>
        <source>칼럼ID</source>
        <translation>Column ID</translation>
    </message>
    <message>
        <source>칼럼명 순번</source>
        <translation>Column Name No.</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>사용테이블</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>사용테이블명</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>타입 순번</source>
        <translation>Type No.</translation>
    </message>
    <message>
        <source>데이터 타입</source>
        <translation>Data Type</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>제약조건명</source>
        <translation>Constraint Name</translation>
    </message>
    <message>
        <source>칼럼위치</source>
        <translation>Column Position</translation>
    </message>
    <message>
        <source>문제</source>
        <translation>Problem</translation>
    </message>
</context>
<context>
    <name>ChangeApplier</name>
    <message>
        <source>수정할 테이블을 알 수 없습니다.</source>
        <translation>The table to update is unknown.</translation>
    </message>
    <message>
        <source>ROWID나 기본키 값이 없어서 %1번째 행을 저장할 수 없습니다.</source>
        <translation>Row %1 cannot be saved: it has no ROWID or primary key value.</translation>
    </message>
    <message>
        <source>ROWID나 기본키 값이 없어서 %1번째 행을 삭제할 수 없습니다.</source>
        <translation>Row %1 cannot be deleted: it has no ROWID or primary key value.</translation>
    </message>
    <message>
        <source>%1번째 행이 조회한 뒤에 데이터베이스에서 바뀌었거나 삭제되어 %2개의 행이 처리되었습니다.
저장을 취소하고 모든 변경을 롤백하였습니다. 다시 조회한 뒤 수정하세요.</source>
        <translation>Row %1 was changed or deleted in the database after it was queried, so %2 rows were affected.
The save was cancelled and all changes were rolled back. Query again, then edit.</translation>
    </message>
</context>
<context>
    <name>ConnectionStore</name>
    <message>
        <source>내장 샘플 DB</source>
        <translation>Built-in sample DB</translation>
    </message>
    <message>
        <source>파일이 비어 있습니다.</source>
        <translation>The file is empty.</translation>
    </message>
    <message>
        <source>필드 %1이(가) 없습니다.</source>
        <translation>Field %1 is missing.</translation>
    </message>
    <message>
        <source>연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).
이 파일은 %3(으)로 옮겨 두었고, 새 목록으로 시작합니다.</source>
        <translation>The connection list file %1 cannot be read (%2).
It was moved to %3; starting with a new list.</translation>
    </message>
    <message>
        <source>연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).
파일을 옮기지 못해 그대로 두었습니다. 저장하면 새 목록으로 바뀝니다.</source>
        <translation>The connection list file %1 cannot be read (%2).
It could not be moved and was left as it is. Saving replaces it with a new list.</translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스 (SCOTT / tiger)</source>
        <translation>Built-in sample database (SCOTT / tiger)</translation>
    </message>
</context>
<context>
    <name>DbaTexts</name>
    <message>
        <source>정보 읽기 에라</source>
        <translation>Read Error</translation>
    </message>
    <message>
        <source>DICTIONARY 정보 조회 에라</source>
        <translation>DICTIONARY Query Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>정보 읽기 권한이 없습니다.

DBA에게 "GRANT  SELECT_CATALOG_ROLE  TO  UserName"로

      권한부여를 요구하세요!</source>
        <translation>You have no privilege to read this information.

Ask your DBA to grant it:

      "GRANT  SELECT_CATALOG_ROLE  TO  UserName"</translation>
    </message>
</context>
<context>
    <name>DdlGenerator</name>
    <message>
        <source>데이터베이스 링크 이름이 올바르지 않습니다: %1</source>
        <translation>Invalid database link name: %1</translation>
    </message>
    <message>
        <source>객체를 찾을 수 없습니다.</source>
        <translation>Object not found.</translation>
    </message>
    <message>
        <source>알 수 없는 오류가 발생했습니다.</source>
        <translation>An unknown error occurred.</translation>
    </message>
    <message>
        <source>세션이 없습니다.</source>
        <translation>There is no session.</translation>
    </message>
    <message>
        <source>테이블 생성</source>
        <translation>Create table</translation>
    </message>
    <message>
        <source>-- 수정하여 사용하세요!</source>
        <translation>-- Edit before use!</translation>
    </message>
    <message>
        <source>인덱스 생성</source>
        <translation>Create index</translation>
    </message>
    <message>
        <source> PRIMARY KEY 생성</source>
        <translation> Create PRIMARY KEY</translation>
    </message>
    <message>
        <source>테이블 삭제</source>
        <translation>Drop table</translation>
    </message>
    <message>
        <source>뷰 삭제</source>
        <translation>Drop view</translation>
    </message>
    <message>
        <source>뷰생성 </source>
        <translation>Create view </translation>
    </message>
    <message>
        <source>SYNONYM생성</source>
        <translation>Create SYNONYM</translation>
    </message>
    <message>
        <source>M뷰생성 </source>
        <translation>Create materialized view </translation>
    </message>
    <message>
        <source>제약조건 생성</source>
        <translation>Create constraint</translation>
    </message>
    <message>
        <source>참조하는 키를 찾을 수 없습니다: %1</source>
        <translation>Referenced key not found: %1</translation>
    </message>
    <message>
        <source>%1 생성</source>
        <translation>Create %1</translation>
    </message>
    <message>
        <source>PACKAGE BODY 생성</source>
        <translation>Create PACKAGE BODY</translation>
    </message>
    <message>
        <source>트리거 생성</source>
        <translation>Create trigger</translation>
    </message>
    <message>
        <source>트리거 사용 중지</source>
        <translation>Disable trigger</translation>
    </message>
    <message>
        <source>SEQUENCE생성</source>
        <translation>Create SEQUENCE</translation>
    </message>
    <message>
        <source>DBLINK생성</source>
        <translation>Create DBLINK</translation>
    </message>
    <message>
        <source>CLUSTER생성</source>
        <translation>Create CLUSTER</translation>
    </message>
    <message>
        <source>LIBRARY생성</source>
        <translation>Create LIBRARY</translation>
    </message>
    <message>
        <source>스크립트를 만들 수 없는 객체 유형입니다: %1</source>
        <translation>No script can be made for this object type: %1</translation>
    </message>
</context>
<context>
    <name>EditorText</name>
    <message>
        <source>위  로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>아래로</source>
        <translation>Down</translation>
    </message>
    <message>
        <source> 문자를 찾았습니다.</source>
        <translation> found.</translation>
    </message>
    <message>
        <source> 문자를 찾을 수 없습니다.</source>
        <translation> not found.</translation>
    </message>
    <message>
        <source>개 문자를 바꾸었습니다.</source>
        <translation> occurrences replaced.</translation>
    </message>
</context>
<context>
    <name>GrantTree</name>
    <message>
        <source>Sub Role 은 REVOKE할 수 없습니다.</source>
        <translation>A sub role cannot be revoked.</translation>
    </message>
    <message>
        <source>PUBLIC에 부여된 권한은 이 사용자에게서 REVOKE할 수 없습니다. PUBLIC에서 취소하면 모든 사용자에게서 취소됩니다.</source>
        <translation>A privilege granted to PUBLIC cannot be revoked from this user. Revoking it from PUBLIC revokes it from all users.</translation>
    </message>
    <message>
        <source>다른 사용자나 Role에 부여된 권한입니다.</source>
        <translation>This privilege is granted to another user or role.</translation>
    </message>
</context>
<context>
    <name>GridCommands</name>
    <message>
        <source> 의 합계 = </source>
        <translation> sum = </translation>
    </message>
    <message>
        <source> 의 데이터 건수 = </source>
        <translation> record count = </translation>
    </message>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
    <message>
        <source> 의 필드타입 : </source>
        <translation> field type: </translation>
    </message>
</context>
<context>
    <name>ImportColumnMapping</name>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>사용자 지정</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>ImportJob</name>
    <message>
        <source>%1: 시각만 담은 칼럼이어서 DATE로 만듭니다 (날짜 부분은 무시하세요).</source>
        <translation>%1: The column holds only times, so it is created as DATE (ignore the date part).</translation>
    </message>
    <message>
        <source>사용자가 취소하였습니다. 나머지 파일은 처리하지 않았습니다.</source>
        <translation>Cancelled by the user. The remaining files were not processed.</translation>
    </message>
    <message>
        <source>테이블 %1.%2이(가) 없습니다.</source>
        <translation>Table %1.%2 does not exist.</translation>
    </message>
    <message>
        <source>테이블을 만들려면 진행 중인 Import를 먼저 Commit 또는 Rollback 하세요 (CREATE TABLE은 커밋을 일으킵니다).</source>
        <translation>To create a table, first commit or roll back the import in progress (CREATE TABLE causes a commit).</translation>
    </message>
    <message>
        <source>테이블 %1.%2을(를) 만들었습니다.</source>
        <translation>Table %1.%2 created.</translation>
    </message>
    <message>
        <source>대상 칼럼에 연결된 칼럼이 없습니다.</source>
        <translation>No column is mapped to a target column.</translation>
    </message>
    <message>
        <source> (칼럼 이름으로 연결)</source>
        <translation> (columns mapped by name)</translation>
    </message>
    <message>
        <source> (칼럼 위치로 연결)</source>
        <translation> (columns mapped by position)</translation>
    </message>
    <message>
        <source>값이 %1개입니다 (칼럼은 %2개).</source>
        <translation>The row has %1 values (there are %2 columns).</translation>
    </message>
    <message>
        <source>%1: '%2'이(가) 날짜 형식 %3과 맞지 않습니다.</source>
        <translation>%1: '%2' does not match the date format %3.</translation>
    </message>
    <message>
        <source>%1: '%2'은(는) 숫자가 아닙니다.</source>
        <translation>%1: '%2' is not a number.</translation>
    </message>
    <message>
        <source>%1: 날짜 값을 숫자 칼럼에 넣을 수 없습니다.</source>
        <translation>%1: A date value cannot be put in a number column.</translation>
    </message>
    <message>
        <source>취소되어 롤백했습니다 (%1행 읽음).</source>
        <translation>Cancelled and rolled back (%1 rows read).</translation>
    </message>
    <message>
        <source>롤백했습니다, %1행 (거부 %2행)%3</source>
        <translation>Rolled back, %1 rows (%2 rejected)%3</translation>
    </message>
    <message>
        <source>%1행 입력, 거부 %2행</source>
        <translation>%1 rows inserted, %2 rejected</translation>
    </message>
    <message>
        <source> (지정한 칼럼 연결)</source>
        <translation> (custom column mapping)</translation>
    </message>
</context>
<context>
    <name>ImportReader</name>
    <message>
        <source>%1: 파일이 없습니다.</source>
        <translation>%1: The file does not exist.</translation>
    </message>
    <message>
        <source>%1: Access 파일을 열 수 없습니다. 손상되었거나 암호화된 파일입니다.</source>
        <translation>%1: The Access file cannot be opened. It is damaged or encrypted.</translation>
    </message>
    <message>
        <source>테이블 번호가 잘못되었습니다.</source>
        <translation>Invalid table number.</translation>
    </message>
    <message>
        <source>%1: 테이블 %2를 읽을 수 없습니다.</source>
        <translation>%1: Table %2 cannot be read.</translation>
    </message>
    <message>
        <source>취소되었습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>텍스트 파일에는 시트가 하나뿐입니다.</source>
        <translation>A text file has only one sheet.</translation>
    </message>
    <message>
        <source>%1: 읽을 수 없습니다 (%2)</source>
        <translation>%1: Cannot be read (%2)</translation>
    </message>
    <message>
        <source>알 수 없는 문자 코드: %1</source>
        <translation>Unknown character encoding: %1</translation>
    </message>
    <message>
        <source>인용 부호가 닫히지 않았습니다.</source>
        <translation>A quotation mark is not closed.</translation>
    </message>
    <message>
        <source>%1: 암호화된 통합 문서이거나 .xls 통합 문서가 아닙니다.</source>
        <translation>%1: The workbook is encrypted or is not an .xls workbook.</translation>
    </message>
    <message>
        <source>%1: .xls 파일을 읽을 수 없습니다 (오류 %2).</source>
        <translation>%1: The .xls file cannot be read (error %2).</translation>
    </message>
    <message>
        <source>%1: 암호로 보호된(암호화된) 통합 문서입니다. 암호를 풀어 저장한 뒤 다시 읽으세요.</source>
        <translation>%1: The workbook is password-protected (encrypted). Remove the password, save it, and read it again.</translation>
    </message>
    <message>
        <source>%1: 워크시트가 없습니다.</source>
        <translation>%1: There are no worksheets.</translation>
    </message>
    <message>
        <source>워크시트 번호가 잘못되었습니다.</source>
        <translation>Invalid worksheet number.</translation>
    </message>
    <message>
        <source>%1: 워크시트 %2를 읽을 수 없습니다.</source>
        <translation>%1: Worksheet %2 cannot be read.</translation>
    </message>
    <message>
        <source>%1: 파일이 없거나 읽을 수 없습니다.</source>
        <translation>%1: The file does not exist or cannot be read.</translation>
    </message>
    <message>
        <source>%1: 암호로 보호된(암호화된) 통합 문서이거나 .xlsx 형식이 아닙니다. 암호를 풀어 저장한 뒤 다시 읽으세요.</source>
        <translation>%1: The workbook is password-protected (encrypted) or not in .xlsx format. Remove the password, save it, and read it again.</translation>
    </message>
    <message>
        <source>%1: .xlsx 파일이 아닙니다 (압축 형식 오류).</source>
        <translation>%1: Not an .xlsx file (invalid archive format).</translation>
    </message>
    <message>
        <source>%1: 통합 문서 구조가 손상되었습니다.</source>
        <translation>%1: The workbook structure is damaged.</translation>
    </message>
    <message>
        <source>%1: 워크시트 XML 오류: %2</source>
        <translation>%1: Worksheet XML error: %2</translation>
    </message>
    <message>
        <source>%1: 올바른 숫자가 아닙니다.</source>
        <translation>%1: not a valid number.</translation>
    </message>
    <message>
        <source>%1: 날짜가 범위를 벗어났습니다.</source>
        <translation>%1: date out of range.</translation>
    </message>
</context>
<context>
    <name>KeychainVault</name>
    <message>
        <source>시스템 키체인 서비스(Secret Service 또는 KWallet)가 실행되고 있지 않아 비밀번호를 보관할 수 없습니다. 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation>The system keychain service (Secret Service or KWallet) is not running, so the password cannot be stored. Enter the password at each connection.</translation>
    </message>
    <message>
        <source>시스템 키체인에 접근할 수 없습니다 (거부됨). 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation>Access to the system keychain was denied. Enter the password at each connection.</translation>
    </message>
    <message>
        <source>시스템 키체인 서비스에 연결할 수 없어 비밀번호를 보관할 수 없습니다 (%1). 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation>The system keychain service cannot be reached, so the password cannot be stored (%1). Enter the password at each connection.</translation>
    </message>
    <message>
        <source>시스템 키체인이 응답하지 않아 비밀번호를 보관할 수 없습니다. 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation>The system keychain does not respond, so the password cannot be stored. Enter the password at each connection.</translation>
    </message>
    <message>
        <source>시스템 키체인이 응답하지 않습니다.</source>
        <translation>The system keychain does not respond.</translation>
    </message>
</context>
<context>
    <name>MonitorGroups</name>
    <message>
        <source> (100 = CPU 1개)</source>
        <translation> (100 = 1 CPU)</translation>
    </message>
</context>
<context>
    <name>ParameterDialog</name>
    <message>
        <source>'%1'은(는) 올바른 %2 값이 아닙니다.</source>
        <translation>'%1' is not a valid %2 value.</translation>
    </message>
</context>
<context>
    <name>PasswordVault</name>
    <message>
        <source>이 프로그램에는 키체인 지원이 없어 비밀번호를 보관할 수 없습니다.</source>
        <translation>This program was built without keychain support and cannot store passwords.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Polling Time</source>
        <translation>Polling Time</translation>
    </message>
    <message>
        <source> 초</source>
        <translation> s</translation>
    </message>
</context>
<context>
    <name>ResultGrid</name>
    <message>
        <source>'%1'은(는) %2 칼럼 %3에 맞지 않는 값입니다.</source>
        <translation>'%1' is not a valid value for column %2 (%3).</translation>
    </message>
</context>
<context>
    <name>ResultImportCheck</name>
    <message>
        <source>WITH 절로 만든 결과라서 행을 넣을 테이블을 정할 수 없습니다.</source>
        <translation>The result comes from a WITH clause, so the table to insert the rows into cannot be determined.</translation>
    </message>
    <message>
        <source>여러 조회를 합친 결과(UNION 등)라서 행을 넣을 테이블을 정할 수 없습니다.</source>
        <translation>The result combines several queries (UNION etc.), so the table to insert the rows into cannot be determined.</translation>
    </message>
    <message>
        <source>테이블을 조회한 결과가 아닙니다.</source>
        <translation>The result is not a query of a table.</translation>
    </message>
    <message>
        <source>인라인 뷰(FROM 절의 SELECT)의 결과라서 행을 넣을 테이블을 정할 수 없습니다.</source>
        <translation>The result comes from an inline view (a SELECT in the FROM clause), so the table to insert the rows into cannot be determined.</translation>
    </message>
    <message>
        <source>여러 테이블을 조인한 결과라서 행을 넣을 테이블을 정할 수 없습니다.</source>
        <translation>The result joins several tables, so the table to insert the rows into cannot be determined.</translation>
    </message>
    <message>
        <source>DB Link 너머의 테이블에는 읽은 데이터를 넣을 수 없습니다.</source>
        <translation>The data read cannot be inserted into a table across a DB link.</translation>
    </message>
    <message>
        <source>집계(GROUP BY, DISTINCT)한 결과라서 결과의 행이 테이블의 행이 아닙니다.</source>
        <translation>The result is aggregated (GROUP BY, DISTINCT), so its rows are not rows of a table.</translation>
    </message>
    <message>
        <source>결과의 테이블을 알 수 없습니다.</source>
        <translation>The table of the result is unknown.</translation>
    </message>
    <message>
        <source>%1 결과에 ROWID도 기본 키도 없어서 결과의 행을 테이블의 행으로 확인할 수 없습니다.<byte value="xd" />(키 없는 뷰이면 원래 테이블을, 아니면 ROWID를 함께 조회하세요.)</source>
        <translation>The %1 result has neither a ROWID nor a primary key, so its rows cannot be matched to table rows.<byte value="xd" />(For a view without a key, query the underlying table; otherwise query the ROWID as well.)</translation>
    </message>
    <message>
        <source>%1 테이블의 칼럼을 찾을 수 없습니다.</source>
        <translation>The columns of table %1 cannot be found.</translation>
    </message>
    <message>
        <source>결과의 칼럼 중에 %1 테이블의 칼럼이 없습니다.</source>
        <translation>None of the result columns is a column of table %1.</translation>
    </message>
</context>
<context>
    <name>SchemaQueries</name>
    <message>
        <source>데이터베이스 링크 이름이 올바르지 않습니다: %1</source>
        <translation>Invalid database link name: %1</translation>
    </message>
</context>
<context>
    <name>SpecialCharacters</name>
    <message>
        <source>특수 문자</source>
        <translation>Special Characters</translation>
    </message>
    <message>
        <source>영어,한글</source>
        <translation>English, Korean</translation>
    </message>
    <message>
        <source> 선 문자 </source>
        <translation> Line Drawing </translation>
    </message>
    <message>
        <source>단위 문자</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>차례 문자</source>
        <translation>Numbering</translation>
    </message>
    <message>
        <source>일어,러시아어</source>
        <translation>Japanese, Russian</translation>
    </message>
    <message>
        <source>ASCII문자</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>전체문자</source>
        <translation>All Characters</translation>
    </message>
</context>
<context>
    <name>SqlFormatter</name>
    <message>
        <source> SQL 문법 에라 ....</source>
        <translation> SQL syntax error ....</translation>
    </message>
</context>
<context>
    <name>SqlHelpStore</name>
    <message>
        <source>데이타 조작어</source>
        <translation>Data Manipulation Language</translation>
    </message>
    <message>
        <source>데이타 정의어</source>
        <translation>Data Definition Language</translation>
    </message>
    <message>
        <source>데이타 타입</source>
        <translation>Data Types</translation>
    </message>
    <message>
        <source>함수</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>수식과조건</source>
        <translation>Expressions and Conditions</translation>
    </message>
    <message>
        <source>연산자</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>도움말 파일을 쓸 수 없습니다: %1</source>
        <translation>The help file cannot be written: %1</translation>
    </message>
    <message>
        <source>SQL 도움말 파일이 없습니다: %1</source>
        <translation>The SQL help file does not exist: %1</translation>
    </message>
    <message>
        <source>SQL 도움말 파일을 열 수 없습니다: %1</source>
        <translation>The SQL help file cannot be opened: %1</translation>
    </message>
    <message>
        <source>SQL 도움말 파일이 아닙니다: %1</source>
        <translation>Not an SQL help file: %1</translation>
    </message>
    <message>
        <source>SQL 도움말 파일이 열려 있지 않습니다.</source>
        <translation>No SQL help file is open.</translation>
    </message>
</context>
<context>
    <name>SqlTool</name>
    <message>
        <source>%1.%2: no such object</source>
        <translation>%1.%2: no such object</translation>
    </message>
    <message>
        <source>--ddl: the type after ':' is empty</source>
        <translation>--ddl: the type after ':' is empty</translation>
    </message>
    <message>
        <source>--ddl: expected OWNER.NAME[:TYPE], got %1</source>
        <translation>--ddl: expected OWNER.NAME[:TYPE], got %1</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>--export takes exactly one query (-e or -f), %1 given</source>
        <translation>--export takes exactly one query (-e or -f), %1 given</translation>
    </message>
    <message>
        <source>unknown export format %1</source>
        <translation>unknown export format %1</translation>
    </message>
    <message>
        <source>--sheet-rows needs a positive number</source>
        <translation>--sheet-rows needs a positive number</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>%1 rows written to %2 (%3)</source>
        <translation>%1 rows written to %2 (%3)</translation>
    </message>
    <message>
        <source>CONNECT is missing</source>
        <translation>CONNECT is missing</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Password for %1: </translation>
    </message>
    <message>
        <source>SP2-0265: serveroutput must be set to ON or OFF</source>
        <translation>SP2-0265: serveroutput must be set to ON or OFF</translation>
    </message>
    <message>
        <source>SP2-0547: size option %1 out of range (2000 through 1000000)</source>
        <translation>SP2-0547: size option %1 out of range (2000 through 1000000)</translation>
    </message>
    <message>
        <source>SP2-0158: unknown SET SERVEROUTPUT option "%1"</source>
        <translation>SP2-0158: unknown SET SERVEROUTPUT option "%1"</translation>
    </message>
    <message>
        <source>1 row %1.</source>
        <translation>1 row %1.</translation>
    </message>
    <message>
        <source>%1 rows %2.</source>
        <translation>%1 rows %2.</translation>
    </message>
    <message>
        <source>Table created.</source>
        <translation>Table created.</translation>
    </message>
    <message>
        <source>View created.</source>
        <translation>View created.</translation>
    </message>
    <message>
        <source>Role created.</source>
        <translation>Role created.</translation>
    </message>
    <message>
        <source>Sequence created.</source>
        <translation>Sequence created.</translation>
    </message>
    <message>
        <source>User created.</source>
        <translation>User created.</translation>
    </message>
    <message>
        <source>Index created.</source>
        <translation>Index created.</translation>
    </message>
    <message>
        <source>Procedure created.</source>
        <translation>Procedure created.</translation>
    </message>
    <message>
        <source>Synonym created.</source>
        <translation>Synonym created.</translation>
    </message>
    <message>
        <source>Trigger created.</source>
        <translation>Trigger created.</translation>
    </message>
    <message>
        <source>Type created.</source>
        <translation>Type created.</translation>
    </message>
    <message>
        <source>Type body created.</source>
        <translation>Type body created.</translation>
    </message>
    <message>
        <source>Function created.</source>
        <translation>Function created.</translation>
    </message>
    <message>
        <source>Package created.</source>
        <translation>Package created.</translation>
    </message>
    <message>
        <source>Package body created.</source>
        <translation>Package body created.</translation>
    </message>
    <message>
        <source>Table altered.</source>
        <translation>Table altered.</translation>
    </message>
    <message>
        <source>Index altered.</source>
        <translation>Index altered.</translation>
    </message>
    <message>
        <source>Sequence altered.</source>
        <translation>Sequence altered.</translation>
    </message>
    <message>
        <source>User altered.</source>
        <translation>User altered.</translation>
    </message>
    <message>
        <source>Table dropped.</source>
        <translation>Table dropped.</translation>
    </message>
    <message>
        <source>View dropped.</source>
        <translation>View dropped.</translation>
    </message>
    <message>
        <source>Sequence dropped.</source>
        <translation>Sequence dropped.</translation>
    </message>
    <message>
        <source>Index dropped.</source>
        <translation>Index dropped.</translation>
    </message>
    <message>
        <source>Synonym dropped.</source>
        <translation>Synonym dropped.</translation>
    </message>
    <message>
        <source>User dropped.</source>
        <translation>User dropped.</translation>
    </message>
    <message>
        <source>Procedure dropped.</source>
        <translation>Procedure dropped.</translation>
    </message>
    <message>
        <source>Function dropped.</source>
        <translation>Function dropped.</translation>
    </message>
    <message>
        <source>Package dropped.</source>
        <translation>Package dropped.</translation>
    </message>
    <message>
        <source>Trigger dropped.</source>
        <translation>Trigger dropped.</translation>
    </message>
    <message>
        <source>Table truncated.</source>
        <translation>Table truncated.</translation>
    </message>
    <message>
        <source>Table renamed.</source>
        <translation>Table renamed.</translation>
    </message>
    <message>
        <source>Comment created.</source>
        <translation>Comment created.</translation>
    </message>
    <message>
        <source>Grant succeeded.</source>
        <translation>Grant succeeded.</translation>
    </message>
    <message>
        <source>Revoke succeeded.</source>
        <translation>Revoke succeeded.</translation>
    </message>
    <message>
        <source>Commit complete.</source>
        <translation>Commit complete.</translation>
    </message>
    <message>
        <source>Rollback complete.</source>
        <translation>Rollback complete.</translation>
    </message>
    <message>
        <source>Savepoint created.</source>
        <translation>Savepoint created.</translation>
    </message>
    <message>
        <source>Session altered.</source>
        <translation>Session altered.</translation>
    </message>
    <message>
        <source>PL/SQL procedure successfully completed.</source>
        <translation>PL/SQL procedure successfully completed.</translation>
    </message>
    <message>
        <source>Call completed.</source>
        <translation>Call completed.</translation>
    </message>
    <message>
        <source>Statement processed.</source>
        <translation>Statement processed.</translation>
    </message>
    <message>
        <source> in %1</source>
        <translation> in %1</translation>
    </message>
    <message>
        <source>ERROR at line %1, column %2 (offset %3)%4:</source>
        <translation>ERROR at line %1, column %2 (offset %3)%4:</translation>
    </message>
    <message>
        <source>ERROR in the statement at line %1%2:</source>
        <translation>ERROR in the statement at line %1%2:</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>no rows selected</source>
        <translation>no rows selected</translation>
    </message>
    <message>
        <source>Command not supported here, ignored: %1</source>
        <translation>Command not supported here, ignored: %1</translation>
    </message>
    <message>
        <source>-e needs an SQL text</source>
        <translation>-e needs an SQL text</translation>
    </message>
    <message>
        <source>-f needs a file name</source>
        <translation>-f needs a file name</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>%1 needs a value (%2)</source>
        <translation>%1 needs a value (%2)</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>unexpected argument %1 (SQL goes after -e)</source>
        <translation>unexpected argument %1 (SQL goes after -e)</translation>
    </message>
    <message>
        <source>CONNECT must be user[/password]@target, e.g. scott@embedded</source>
        <translation>CONNECT must be user[/password]@target, e.g. scott@embedded</translation>
    </message>
    <message>
        <source>no target after '@' in %1</source>
        <translation>no target after '@' in %1</translation>
    </message>
    <message>
        <source>no user name in %1</source>
        <translation>no user name in %1</translation>
    </message>
    <message>
        <source>no password given, no terminal to ask on, and QUARN_PASSWORD is not set</source>
        <translation>no password given, no terminal to ask on, and QUARN_PASSWORD is not set</translation>
    </message>
    <message>
        <source>--import needs --into [OWNER.]TABLE</source>
        <translation>--import needs --into [OWNER.]TABLE</translation>
    </message>
    <message>
        <source>--into: not a table name: %1</source>
        <translation>--into: not a table name: %1</translation>
    </message>
    <message>
        <source>--delimiter needs a character</source>
        <translation>--delimiter needs a character</translation>
    </message>
    <message>
        <source>--header-lines needs a number of 0 or more</source>
        <translation>--header-lines needs a number of 0 or more</translation>
    </message>
    <message>
        <source>--date-format: not a date format: %1</source>
        <translation>--date-format: not a date format: %1</translation>
    </message>
    <message>
        <source>--map takes name or position</source>
        <translation>--map takes name or position</translation>
    </message>
    <message>
        <source>--sheet: no sheet or table %1 (there are: %2)</source>
        <translation>--sheet: no sheet or table %1 (there are: %2)</translation>
    </message>
    <message>
        <source>%1 rows imported and committed</source>
        <translation>%1 rows imported and committed</translation>
    </message>
    <message>
        <source>import rolled back, nothing committed</source>
        <translation>import rolled back, nothing committed</translation>
    </message>
    <message>
        <source>%1 rejected rows written to %2</source>
        <translation>%1 rejected rows written to %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
</context>
<context>
    <name>SqlWindow</name>
    <message>
        <source> 개의 행이 선택되었습니다.</source>
        <translation> rows selected.</translation>
    </message>
    <message>
        <source> 개의 행이 선택되었습니다.(결과 : 실행 데이터)</source>
        <translation> rows selected. (result: execution data)</translation>
    </message>
    <message>
        <source> 개의 행을 처리하였습니다.</source>
        <translation> rows processed.</translation>
    </message>
    <message>
        <source>커밋 하였습니다.</source>
        <translation>Commit complete.</translation>
    </message>
    <message>
        <source>롤백 하였습니다.</source>
        <translation>Rollback complete.</translation>
    </message>
    <message>
        <source>명령을 처리하였습니다.</source>
        <translation>Command processed.</translation>
    </message>
    <message>
        <source>&gt;&gt; 다중 스크립트 실행 시작 &lt;&lt;</source>
        <translation>&gt;&gt; Multiple script run started &lt;&lt;</translation>
    </message>
    <message>
        <source>개의 스크립트(정상:</source>
        <translation> scripts (OK:</translation>
    </message>
    <message>
        <source>, 에라:</source>
        <translation>, errors:</translation>
    </message>
    <message>
        <source>)가 처리되였습니다.</source>
        <translation>) processed.</translation>
    </message>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>SQL문을 지정하세요.</source>
        <translation>Specify an SQL statement.</translation>
    </message>
    <message>
        <source>실행 할 SQL문을 선택하세요.</source>
        <translation>Select the SQL statement to run.</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>새 SQL을 열어 SQL문을 입력하세요.</source>
        <translation>Open a new SQL tab and enter an SQL statement.</translation>
    </message>
    <message>
        <source>SQL문을 입력하세요.</source>
        <translation>Enter an SQL statement.</translation>
    </message>
    <message>
        <source>  이미 실행하고 있습니다.  </source>
        <translation>  Already running.  </translation>
    </message>
    <message>
        <source>SQL실행 에라</source>
        <translation>SQL Execution Error</translation>
    </message>
    <message>
        <source>SQL입력</source>
        <translation>SQL Input</translation>
    </message>
    <message>
        <source>실행할 SQL문이 없습니다.</source>
        <translation>There is no SQL statement to run.</translation>
    </message>
    <message>
        <source>실행중...</source>
        <translation>Running...</translation>
    </message>
    <message>
        <source>◆ PROCEDURE 실행 시작 ◆</source>
        <translation>◆ PROCEDURE run started ◆</translation>
    </message>
    <message>
        <source>를 에라 없시 컴파일하였습니다</source>
        <translation> compiled without errors</translation>
    </message>
    <message>
        <source>의 </source>
        <translation>: </translation>
    </message>
    <message>
        <source>건 컴파일 에라입니다</source>
        <translation> compilation errors</translation>
    </message>
    <message>
        <source>테이블 복사</source>
        <translation>Copy Table</translation>
    </message>
    <message>
        <source>SQL문 실행결과를 </source>
        <translation>The query result was saved to the table </translation>
    </message>
    <message>
        <source> 테이블로 저장하였습니다.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>저장하지 않은 수정 데이터가 있습니다.<byte value="xd" /><byte value="xd" />저장하지 않고 계속 하겠습니까 ?</source>
        <translation>There are unsaved changes.<byte value="xd" /><byte value="xd" />Continue without saving?</translation>
    </message>
    <message>
        <source>조회모드</source>
        <translation>Read-Only Mode</translation>
    </message>
    <message>
        <source>키 정보가 없어서 조회모드 입니다.<byte value="xd" /><byte value="xd" />수정하려면 [ROWID]를 추가하거나,<byte value="xd" /><byte value="xd" />조회하려면 조회모드를 선택하세요!</source>
        <translation>There is no key information, so the result is read-only.<byte value="xd" /><byte value="xd" />To edit, add [ROWID] to the query,<byte value="xd" /><byte value="xd" />or choose read-only mode to just query!</translation>
    </message>
    <message>
        <source>데이터 모두 가져오기 취소</source>
        <translation>Cancel Fetch All</translation>
    </message>
    <message>
        <source>데이터 모두 가져오기</source>
        <translation>Fetch All Data</translation>
    </message>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>테이블 테이터를 저장 하겠습니까 ?</source>
        <translation>Save the table data?</translation>
    </message>
    <message>
        <source>저장중...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>(건)</source>
        <translation>(rows)</translation>
    </message>
    <message>
        <source> 커서는 열리지 않았습니다</source>
        <translation> cursor was not opened</translation>
    </message>
    <message>
        <source>결과%1</source>
        <translation>Result%1</translation>
    </message>
    <message>
        <source> 결과는 --&gt; [</source>
        <translation> results --&gt; see the [</translation>
    </message>
    <message>
        <source>] 탭에서 확인</source>
        <translation>] tab</translation>
    </message>
    <message>
        <source>화일 읽기</source>
        <translation>Read File</translation>
    </message>
    <message>
        <source>저장하지 않은 수정 데이터가 있습니다.<byte value="xd" /><byte value="xd" />먼저 저장하거나 수정을 취소한 뒤 화일을 읽으세요.</source>
        <translation>There are unsaved changes.<byte value="xd" /><byte value="xd" />Save or cancel them first, then read the file.</translation>
    </message>
    <message>
        <source>Commit하지 않은 작업이 있습니다.<byte value="xd" /><byte value="xd" />화일 읽기는 별도의 세션에서 실행되므로 그 작업은 보이지 않고, 같은 행을 잠그고 있으면 읽은 행이 거부될 수 있습니다.<byte value="xd" /><byte value="xd" />계속 하겠습니까 ?</source>
        <translation>There is uncommitted work.<byte value="xd" /><byte value="xd" />The file is read in a separate session, which does not see that work; rows read may be rejected if the same rows are locked.<byte value="xd" /><byte value="xd" />Continue?</translation>
    </message>
    <message>
        <source>이 조회 결과에는 화일의 데이터를 넣을 수 없습니다.</source>
        <translation>File data cannot be imported into this query result.</translation>
    </message>
    <message>
        <source> 하였습니다.</source>
        <translation> applied.</translation>
    </message>
    <message>
        <source>데이터 정렬</source>
        <translation>Sort Data</translation>
    </message>
    <message>
        <source>아직 가져오지 않은 행이 있어, 정렬하면 가져온 %1개의 행만 정렬됩니다.<byte value="xd" /><byte value="xd" />모든 행을 먼저 가져온 뒤 정렬하겠습니까 ?<byte value="xd" />([아니오]: 가져온 행만 정렬)</source>
        <translation>Some rows have not been fetched yet; sorting now sorts only the %1 fetched rows.<byte value="xd" /><byte value="xd" />Fetch all rows first, then sort?<byte value="xd" />([No]: sort only the fetched rows)</translation>
    </message>
    <message>
        <source>가져온 %1개의 행만 정렬하였습니다.</source>
        <translation>Only the %1 fetched rows were sorted.</translation>
    </message>
    <message>
        <source>필터 해제</source>
        <translation>Clear Filter</translation>
    </message>
    <message>
        <source>필드타입</source>
        <translation>Field Type</translation>
    </message>
    <message>
        <source>수정한 %1개의 레코드를 데이터베이스로 저장하겠습니까 ?</source>
        <translation>Save the %1 changed records to the database?</translation>
    </message>
</context>
<context>
    <name>StatementWait</name>
    <message>
        <source>실행 중입니다. 다른 세션의 트랜잭션이 끝나기를 기다리는 중일 수 있습니다.</source>
        <translation>Running. It may be waiting for another session's transaction to end.</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>실행 중</source>
        <translation>Running</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>데이터베이스 연결 상태</source>
        <translation>Database connection state</translation>
    </message>
    <message>
        <source>연결된 데이터베이스 버전</source>
        <translation>Version of the connected database</translation>
    </message>
    <message>
        <source>서버 커밋 모드 : 환경설정에서 변경 후 새로 시작시 적용</source>
        <translation>Server commit mode: change it in the settings; applies at the next start</translation>
    </message>
    <message>
        <source>클라이언트 데이터 수정 캐시 모드 : 환경설정에서 변경 후 새로 시작시 적용</source>
        <translation>Client update cache mode: change it in the settings; applies at the next start</translation>
    </message>
    <message>
        <source>명령 실행 상태</source>
        <translation>Command state</translation>
    </message>
    <message>
        <source>도움말 영역</source>
        <translation>Help area</translation>
    </message>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
</context>
<context>
    <name>StructureStatements</name>
    <message>
        <source>(복사본)</source>
        <translation>(copy)</translation>
    </message>
</context>
<context>
    <name>TableSaver</name>
    <message>
        <source>%1번째 행을 저장하지 못했습니다: %2</source>
        <translation>Row %1 could not be saved: %2</translation>
    </message>
    <message>
        <source>조회한 뒤에 데이터베이스에서 바뀌었거나 삭제되어 %1개의 행이 처리되었습니다.</source>
        <translation>The row was changed or deleted in the database after it was queried, so %1 rows were affected.</translation>
    </message>
    <message>
        <source>저장하지 못했습니다.</source>
        <translation>The save failed.</translation>
    </message>
</context>
<context>
    <name>WindowRegistry</name>
    <message>
        <source>기능화면 선택</source>
        <translation>Select a tool window</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>시작할 때 연결 창 대신 이 데이터베이스로 바로 연결합니다 (sample: 내장 샘플 데이터베이스, SCOTT).</source>
        <translation>At start, connect to this database directly instead of showing the connect window (sample: the built-in sample database, SCOTT).</translation>
    </message>
    <message>
        <source>SQL 도움말과 프로그램 도움말을 편집하고 저장할 수 있게 합니다.</source>
        <translation>Allows editing and saving the SQL help and the program help.</translation>
    </message>
</context>
<context>
    <name>quarn::AuditorTool</name>
    <message>
        <source>User 선택</source>
        <translation>Select User</translation>
    </message>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source> 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기 </source>
        <translation> Save the displayed data to a file (XLS, CSV, MDB, DOC, HTM, XML) </translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>칼럼명, 사용테이블명 수정 방법 : 입력하고 [Enter]</source>
        <translation>To edit a column name or table name: type it and press [Enter]</translation>
    </message>
    <message>
        <source>테이블 검증</source>
        <translation>Table Check</translation>
    </message>
    <message>
        <source>정보 읽기 에라</source>
        <translation>Read Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>데이터베이스 링크 이름이 올바르지 않습니다.</source>
        <translation>Invalid database link name.</translation>
    </message>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>취소되었습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>SQL Error</source>
        <translation>SQL Error</translation>
    </message>
    <message>
        <source>%1 건</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>주석 변경</source>
        <translation>Change Comment</translation>
    </message>
    <message>
        <source>다음 문장을 실행할까요?

%1</source>
        <translation>Execute the following statement?

%1</translation>
    </message>
    <message>
        <source>엑셀 저정 에라</source>
        <translation>Excel Save Error</translation>
    </message>
    <message>
        <source>엑셀 저장 할 데이터를 선택 하세요</source>
        <translation>Select the data to save to Excel</translation>
    </message>
</context>
<context>
    <name>quarn::AwrAddmWindow</name>
    <message>
        <source>인스턴스</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source> 스냅샷 일자 </source>
        <translation> Snapshot Date </translation>
    </message>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>스냅샷 관리</source>
        <translation>Snapshot Management</translation>
    </message>
    <message>
        <source>ADDM &amp;&amp; AWR 리포트</source>
        <translation>ADDM &amp;&amp; AWR Report</translation>
    </message>
    <message>
        <source>AWR 비교 리포트</source>
        <translation>AWR Compare Report</translation>
    </message>
    <message>
        <source>AWR SQL 리포트</source>
        <translation>AWR SQL Report</translation>
    </message>
    <message>
        <source>ASH 리포트</source>
        <translation>ASH Report</translation>
    </message>
    <message>
        <source>AWR Charts</source>
        <translation>AWR Charts</translation>
    </message>
    <message>
        <source>스냅샷 수집 설정</source>
        <translation>Snapshot Settings</translation>
    </message>
    <message>
        <source> 분</source>
        <translation> min</translation>
    </message>
    <message>
        <source>(1440분 ~ 100년)</source>
        <translation>(1440 minutes ~ 100 years)</translation>
    </message>
    <message>
        <source>(10분 ~ 100년)</source>
        <translation>(10 minutes ~ 100 years)</translation>
    </message>
    <message>
        <source>(30 ~ 1억)</source>
        <translation>(30 ~ 100,000,000)</translation>
    </message>
    <message>
        <source>보 관 기 간</source>
        <translation>Retention</translation>
    </message>
    <message>
        <source>스냅샷 주기</source>
        <translation>Snapshot Interval</translation>
    </message>
    <message>
        <source>Top SQL갯수</source>
        <translation>Top SQL Count</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>스냅샷 정보</source>
        <translation>Snapshot Information</translation>
    </message>
    <message>
        <source>가져오기...</source>
        <translation>Pick...</translation>
    </message>
    <message>
        <source>스냅샷 ID 가져오기</source>
        <translation>Get Snapshot IDs</translation>
    </message>
    <message>
        <source>선택스냅샷 삭제</source>
        <translation>Drop Selected Snapshots</translation>
    </message>
    <message>
        <source>스냅샷 생성</source>
        <translation>Create Snapshot</translation>
    </message>
    <message>
        <source>시작 스냅샷</source>
        <translation>Begin Snapshot</translation>
    </message>
    <message>
        <source>끝 스냅샥</source>
        <translation>End Snapshot</translation>
    </message>
    <message>
        <source>ADDM리포트</source>
        <translation>ADDM Report</translation>
    </message>
    <message>
        <source>AWR 리포트</source>
        <translation>AWR Report</translation>
    </message>
    <message>
        <source>AWR비교 리포트</source>
        <translation>AWR Compare Report</translation>
    </message>
    <message>
        <source> SQL 문 </source>
        <translation> SQL Statement </translation>
    </message>
    <message>
        <source> AWR SQL 리포트 </source>
        <translation> AWR SQL Report </translation>
    </message>
    <message>
        <source><byte value="xd" />리포트가 없습니다.</source>
        <translation><byte value="xd" />No report.</translation>
    </message>
    <message>
        <source>시작 일시</source>
        <translation>Start Time</translation>
    </message>
    <message>
        <source>끝 일시</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>AWR/ADDM Manager</source>
        <translation>AWR/ADDM Manager</translation>
    </message>
    <message>
        <source>워크로드 리포지토리와 ADDM, ASH 리포트는 Oracle 서버의 Diagnostics Pack 라이선스가 필요합니다.
라이선스가 있는 경우에만 사용하세요.</source>
        <translation>The workload repository and the ADDM and ASH reports require an Oracle Diagnostics Pack license on the server.
Use them only if you hold that license.</translation>
    </message>
    <message>
        <source>취소되었습니다.</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>차트 조회</source>
        <translation>Show Chart</translation>
    </message>
    <message>
        <source>열</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>차트 전체화면</source>
        <translation>Chart Full Screen</translation>
    </message>
    <message>
        <source>차트 프린터 출력(가로)</source>
        <translation>Print Chart (Landscape)</translation>
    </message>
    <message>
        <source>차트 프린터 출력(세로)</source>
        <translation>Print Chart (Portrait)</translation>
    </message>
    <message>
        <source>차트 클립보드로 복사(Bitmap)</source>
        <translation>Copy Chart to Clipboard (Bitmap)</translation>
    </message>
    <message>
        <source>선택 Error</source>
        <translation>Selection Error</translation>
    </message>
    <message>
        <source>  시작스냅샷이 끝스냅샷 보다 크지 않아야 합니다.  </source>
        <translation>  The begin snapshot must not be greater than the end snapshot.  </translation>
    </message>
    <message>
        <source>시작 스냅샷 ID : %1
끝 스냅샷 ID : %2
시작 스냅샷 시간 : %3
끝 스냅샷 시간 : %4
총 스냅샷 갯수 : %5</source>
        <translation>Begin snapshot ID: %1
End snapshot ID: %2
Begin snapshot time: %3
End snapshot time: %4
Total snapshots: %5</translation>
    </message>
    <message>
        <source>저장중...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>스냅샷 생성중...</source>
        <translation>Creating snapshot...</translation>
    </message>
    <message>
        <source>  %1 (으)로 스냅샷이 생성되었습니다.</source>
        <translation>  Snapshot %1 was created.</translation>
    </message>
    <message>
        <source>스냅샷 %1 ~ %2 을(를) 삭제할까요?</source>
        <translation>Drop snapshots %1 ~ %2?</translation>
    </message>
    <message>
        <source>삭제중...</source>
        <translation>Dropping...</translation>
    </message>
    <message>
        <source>  시작일시가 끝일시 보다 크지 않아야 합니다.  </source>
        <translation>  The start time must not be later than the end time.  </translation>
    </message>
    <message>
        <source>차트 클립보드로 복사(Metafile)</source>
        <translation>Copy Chart to Clipboard (Metafile)</translation>
    </message>
</context>
<context>
    <name>quarn::AwrReportView</name>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>브라우저로 열기</source>
        <translation>Open in Browser</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;FONT SIZE=2&gt;&lt;P&gt;리포트가 없습니다.&lt;/FONT&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;FONT SIZE=2&gt;&lt;P&gt;No report.&lt;/FONT&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>다른 SQL화일로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>저장 에러</source>
        <translation>Save Error</translation>
    </message>
    <message>
        <source>리포트가 없습니다.</source>
        <translation>No report.</translation>
    </message>
</context>
<context>
    <name>quarn::ChangePasswordDialog</name>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Old Password 입력</source>
        <translation>Enter the old password</translation>
    </message>
    <message>
        <source>New Password 입력</source>
        <translation>Enter the new password</translation>
    </message>
    <message>
        <source>New Password가 다름</source>
        <translation>The new passwords do not match</translation>
    </message>
    <message>
        <source>Password에 큰따옴표나 제어 문자를 쓸 수 없습니다</source>
        <translation>A password cannot contain double quotes or control characters</translation>
    </message>
    <message>
        <source>Password을 변경였습니다. </source>
        <translation>Password changed. </translation>
    </message>
</context>
<context>
    <name>quarn::CodeConversionPage</name>
    <message>
        <source>개발TOOL</source>
        <translation>Dev Tool</translation>
    </message>
    <message>
        <source>좌여백</source>
        <translation>Left Margin</translation>
    </message>
    <message>
        <source>예)   SQL.ADD(</source>
        <translation>e.g.   SQL.ADD(</translation>
    </message>
    <message>
        <source>좌측포함문자</source>
        <translation>Left Wrapper</translation>
    </message>
    <message>
        <source>예)    )</source>
        <translation>e.g.    )</translation>
    </message>
    <message>
        <source>우측포함문자</source>
        <translation>Right Wrapper</translation>
    </message>
    <message>
        <source>주석 포함</source>
        <translation>Include comments</translation>
    </message>
    <message>
        <source>SQL문의 주석을 프로그램에 포함</source>
        <translation>Include the comments of the SQL statements in the code</translation>
    </message>
    <message>
        <source>좌측에 Enter포함</source>
        <translation>Line break on left</translation>
    </message>
    <message>
        <source>우측에 Enter포함</source>
        <translation>Line break on right</translation>
    </message>
    <message>
        <source>길이 같게</source>
        <translation>Equal length</translation>
    </message>
    <message>
        <source>라인당 SQL문의  길이를 가장 큰 길이로 동일하게...</source>
        <translation>Pad every line of SQL to the length of the longest...</translation>
    </message>
    <message>
        <source>SQL Script로 변환</source>
        <translation>Convert to SQL Script</translation>
    </message>
    <message>
        <source>SQL문으로 변환</source>
        <translation>Convert to SQL statements</translation>
    </message>
    <message>
        <source>프로그램으로 변환</source>
        <translation>Convert to Code</translation>
    </message>
    <message>
        <source>프로그램으로 변환하여 클립보드로 복사</source>
        <translation>Convert to code and copy to the clipboard</translation>
    </message>
    <message>
        <source>이  동</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>선택영역 좌로</source>
        <translation>Selection Left</translation>
    </message>
    <message>
        <source>선택영역 우로</source>
        <translation>Selection Right</translation>
    </message>
    <message>
        <source> Wordrap</source>
        <translation> Wordrap</translation>
    </message>
    <message>
        <source>클립보드로 복사</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source> 모두 삭제</source>
        <translation> Clear All</translation>
    </message>
    <message>
        <source>클립보드에서 붙여넣기</source>
        <translation>Paste from Clipboard</translation>
    </message>
</context>
<context>
    <name>quarn::ColumnDialog</name>
    <message>
        <source>실행</source>
        <translation>Execute</translation>
    </message>
    <message>
        <source>입력 Error</source>
        <translation>Input Error</translation>
    </message>
</context>
<context>
    <name>quarn::ColumnFields</name>
    <message>
        <source>' '포함</source>
        <translation>Quote ' '</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>크기, 소수</source>
        <translation>Size, Scale</translation>
    </message>
    <message>
        <source>기본값</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>설명</source>
        <translation>Comment</translation>
    </message>
</context>
<context>
    <name>quarn::ColumnFilterDialog</name>
    <message>
        <source>필드 필터</source>
        <translation>Field Filter</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>quarn::ColumnFindDialog</name>
    <message>
        <source>칼럼 문자 찾기</source>
        <translation>Find Text in Column</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>찾는 문자가 없습니다.</source>
        <translation>The text was not found.</translation>
    </message>
</context>
<context>
    <name>quarn::ColumnSetupDialog</name>
    <message>
        <source>위로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>아래로</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>폰트...</source>
        <translation>Font...</translation>
    </message>
</context>
<context>
    <name>quarn::ConnectDialog</name>
    <message>
        <source>연결하기...</source>
        <translation>Connect...</translation>
    </message>
    <message>
        <source> Direct Login (직접 연결) </source>
        <translation> Direct Login </translation>
    </message>
    <message>
        <source>SQL*Net Login (오라클 클라이언트 연결 : 미추천)</source>
        <translation>SQL*Net Login (through the Oracle client: not recommended)</translation>
    </message>
    <message>
        <source> 새로 연결</source>
        <translation> Connect</translation>
    </message>
    <message>
        <source>  닫   기</source>
        <translation>  Close</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>연결설명</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>사용자</source>
        <translation>User</translation>
    </message>
    <message>
        <source>데이터베이스</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>연결모드</source>
        <translation>Connect Mode</translation>
    </message>
    <message>
        <source>커밋모드</source>
        <translation>Commit Mode</translation>
    </message>
    <message>
        <source>유니코드</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>패스워드저장</source>
        <translation>Save Password</translation>
    </message>
    <message>
        <source>패그워드저장</source>
        <translation>Save Password</translation>
    </message>
    <message>
        <source>마지막연결</source>
        <translation>Last Connected</translation>
    </message>
    <message>
        <source>연결사용</source>
        <translation>Oracle Home</translation>
    </message>
    <message>
        <source>패스워드</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Shift+Ctrl을 누른 채 누르면 입력한 비밀번호를 보여 줍니다.</source>
        <translation>Click while holding Shift+Ctrl to show the entered password.</translation>
    </message>
    <message>
        <source>호스트 또는 호스트:포트/서비스</source>
        <translation>Host or host:port/service</translation>
    </message>
    <message>
        <source>SID 또는 SN=서비스</source>
        <translation>SID or SN=service</translation>
    </message>
    <message>
        <source>서버</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>포트</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>SID</source>
        <translation>SID</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>No AutoCommit</source>
        <translation>No AutoCommit</translation>
    </message>
    <message>
        <source>Use Unicode</source>
        <translation>Use Unicode</translation>
    </message>
    <message>
        <source>신규</source>
        <translation>New</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>연결테스트</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>설치된 클라이언트</source>
        <translation>Installed Clients</translation>
    </message>
    <message>
        <source>Connect Info     </source>
        <translation>Connect Info     </translation>
    </message>
    <message>
        <source>Net Configuration</source>
        <translation>Net Configuration</translation>
    </message>
    <message>
        <source>TNSNames Editor  </source>
        <translation>TNSNames Editor  </translation>
    </message>
    <message>
        <source>AutoCommit</source>
        <translation>AutoCommit</translation>
    </message>
    <message>
        <source>비밀번호를 시스템 키체인에 보관합니다.</source>
        <translation>Stores the password in the system keychain.</translation>
    </message>
    <message>
        <source>비밀번호 보관 불가: %1</source>
        <translation>Password cannot be stored: %1</translation>
    </message>
    <message>
        <source>연결 목록을 저장하지 못했습니다: %1</source>
        <translation>The connection list could not be saved: %1</translation>
    </message>
    <message>
        <source>프로그램에 들어 있는 샘플 데이터베이스입니다. 두 번 누르면 SCOTT로 연결합니다.</source>
        <translation>The sample database built into the program. Double-click to connect as SCOTT.</translation>
    </message>
    <message>
        <source>Oracle SQL*NET이 설치되어 있지 않습니다.</source>
        <translation>Oracle SQL*Net is not installed.</translation>
    </message>
    <message>
        <source>이름 파일(tnsnames.ora)이 없습니다: %1</source>
        <translation>No names file (tnsnames.ora): %1</translation>
    </message>
    <message>
        <source>이름 파일: %1 (별칭 %2개)</source>
        <translation>Names file: %1 (%2 aliases)</translation>
    </message>
    <message>
        <source>읽지 못한 부분 %1건: %2</source>
        <translation>%1 unreadable parts: %2</translation>
    </message>
    <message>
        <source> 외</source>
        <translation> and more</translation>
    </message>
    <message>
        <source>연결하기</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>연결 목록을 저장하지 못했습니다.
%1</source>
        <translation>The connection list could not be saved.
%1</translation>
    </message>
    <message>
        <source>비밀번호를 시스템 키체인에 보관하지 못했습니다.
%1</source>
        <translation>The password could not be stored in the system keychain.
%1</translation>
    </message>
    <message>
        <source>연결할 항목을 목록에서 고르거나 "신규"로 만드세요.</source>
        <translation>Choose a connection from the list or create one with "New".</translation>
    </message>
    <message>
        <source>사용자를 입력하세요.</source>
        <translation>Enter a user.</translation>
    </message>
    <message>
        <source>데이터베이스(별칭)를 고르세요.</source>
        <translation>Choose a database (alias).</translation>
    </message>
    <message>
        <source>이름 파일(tnsnames.ora)이 없어 별칭 '%1'을(를) 찾을 수 없습니다.</source>
        <translation>There is no names file (tnsnames.ora), so the alias '%1' cannot be found.</translation>
    </message>
    <message>
        <source>별칭 '%1'이(가) 이름 파일 %2에 없습니다.</source>
        <translation>The alias '%1' is not in the names file %2.</translation>
    </message>
    <message>
        <source>연결은 되었지만 연결 목록을 저장하지 못했습니다.
%1</source>
        <translation>Connected, but the connection list could not be saved.
%1</translation>
    </message>
    <message>
        <source>연결은 되었지만 비밀번호를 시스템 키체인에 보관하지 못했습니다.
%1</source>
        <translation>Connected, but the password could not be stored in the system keychain.
%1</translation>
    </message>
    <message>
        <source>연결 테스트</source>
        <translation>Connection Test</translation>
    </message>
    <message>
        <source><byte value="xd" />      연결 테스트를 성공했습니다.      <byte value="xd" /></source>
        <translation><byte value="xd" />      The connection test succeeded.      <byte value="xd" /></translation>
    </message>
    <message>
        <source><byte value="xd" />      연결 테스트를 실패했습니다.      <byte value="xd" />      </source>
        <translation><byte value="xd" />      The connection test failed.      <byte value="xd" />      </translation>
    </message>
    <message>
        <source>SQL*Net 환경설정</source>
        <translation>SQL*Net Configuration</translation>
    </message>
    <message>
        <source>별칭을 고르세요.</source>
        <translation>Choose an alias.</translation>
    </message>
    <message>
        <source>별칭 '%1'이(가) 이름 파일에 없습니다.</source>
        <translation>The alias '%1' is not in the names file.</translation>
    </message>
    <message>
        <source>연결 대상: %1</source>
        <translation>Connect target: %1</translation>
    </message>
    <message>
        <source>TNSNames Editor</source>
        <translation>TNSNames Editor</translation>
    </message>
    <message>
        <source>이름 파일을 열 프로그램이 없습니다: %1</source>
        <translation>There is no program to open the names file: %1</translation>
    </message>
    <message>
        <source>실행 Error</source>
        <translation>Run Error</translation>
    </message>
    <message>
        <source>Oracle Easy Config<byte value="xd" />프로그램이 인스톨 되지 않았습니다</source>
        <translation>Oracle Easy Config<byte value="xd" />is not installed</translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스가 이 프로그램에 들어 있지 않아 연결할 수 없습니다.</source>
        <translation>This program has no built-in sample database, so it cannot connect to it.</translation>
    </message>
    <message>
        <source>Oracle Net 드라이버가 아직 이 프로그램에 없어 서버나 별칭으로는 연결할 수 없습니다.</source>
        <translation>This program has no Oracle Net driver yet, so it cannot connect to a server or alias.</translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스로는 연결할 수 있습니다.</source>
        <translation>It can connect to the built-in sample database.</translation>
    </message>
</context>
<context>
    <name>quarn::ConsolePty</name>
    <message>
        <source>이미 실행 중입니다.</source>
        <translation>Already running.</translation>
    </message>
    <message>
        <source>실행할 수 없는 프로그램입니다: %1</source>
        <translation>The program cannot be run: %1</translation>
    </message>
    <message>
        <source>가상 터미널을 만들 수 없습니다: %1</source>
        <translation>A pseudo terminal cannot be created: %1</translation>
    </message>
</context>
<context>
    <name>quarn::ConsoleWidget</name>
    <message>
        <source>[프로그램이 끝났습니다 (종료 코드 %1)]</source>
        <translation>[The program ended (exit code %1)]</translation>
    </message>
</context>
<context>
    <name>quarn::CreateTableDialog</name>
    <message>
        <source>테이블 생성</source>
        <translation>Create table</translation>
    </message>
    <message>
        <source>칼럼 추가</source>
        <translation>Add Column</translation>
    </message>
    <message>
        <source>칼럼 삭제</source>
        <translation>Drop Column</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>기본값</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>설명</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>테이블명</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>테이블 설명</source>
        <translation>Table Comment</translation>
    </message>
    <message>
        <source>실행</source>
        <translation>Execute</translation>
    </message>
    <message>
        <source>입력 Error</source>
        <translation>Input Error</translation>
    </message>
</context>
<context>
    <name>quarn::DataSortDialog</name>
    <message>
        <source>데이타 다중 정렬</source>
        <translation>Multi-Column Sort</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>위로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>아래로</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>테이블 필드</source>
        <translation>Table Fields</translation>
    </message>
    <message>
        <source>정렬 필드</source>
        <translation>Sort Fields</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>정렬 필드를 선택하세요 !</source>
        <translation>Choose the sort fields!</translation>
    </message>
</context>
<context>
    <name>quarn::DateTimeInputDialog</name>
    <message>
        <source>날자/시간 입력</source>
        <translation>Enter Date/Time</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>quarn::ExecutingDialog</name>
    <message>
        <source>SQL 실행시간 : 0 초</source>
        <translation>SQL execution time: 0 s</translation>
    </message>
    <message>
        <source>SQL 실행시간 : </source>
        <translation>SQL execution time: </translation>
    </message>
    <message>
        <source> 초</source>
        <translation> s</translation>
    </message>
</context>
<context>
    <name>quarn::FindReplaceDialog</name>
    <message>
        <source>문자 찾기/바꾸기</source>
        <translation>Find/Replace</translation>
    </message>
    <message>
        <source>찾는 문자</source>
        <translation>Find what</translation>
    </message>
    <message>
        <source>바꿀 문자</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>방향</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>위  로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>아래로</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>옵션</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>완전한 단어</source>
        <translation>Whole words</translation>
    </message>
    <message>
        <source>선택된 문장</source>
        <translation>Selected text</translation>
    </message>
    <message>
        <source>정규식</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>범위</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>처음부터</source>
        <translation>From the start</translation>
    </message>
    <message>
        <source>현재부터</source>
        <translation>From the cursor</translation>
    </message>
    <message>
        <source>찾기(F3)</source>
        <translation>Find (F3)</translation>
    </message>
    <message>
        <source>바 꾸 기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>모두바꿈</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>Undo   </source>
        <translation>Undo   </translation>
    </message>
    <message>
        <source>Redo   </source>
        <translation>Redo   </translation>
    </message>
    <message>
        <source>닫    기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>탭 문자</source>
        <translation>Tab character</translation>
    </message>
    <message>
        <source>줄 바꿈</source>
        <translation>Line break</translation>
    </message>
    <message>
        <source>찾는 택스트</source>
        <translation>Found text</translation>
    </message>
    <message>
        <source>태그로 표시된 식 %1</source>
        <translation>Tagged expression %1</translation>
    </message>
    <message>
        <source>모든 문자</source>
        <translation>Any character</translation>
    </message>
    <message>
        <source>범위에 속하는 문자</source>
        <translation>Character in range</translation>
    </message>
    <message>
        <source>범위에 속하지 않는 문자</source>
        <translation>Character not in range</translation>
    </message>
    <message>
        <source>줄의 시작</source>
        <translation>Beginning of line</translation>
    </message>
    <message>
        <source>줄의 끝</source>
        <translation>End of line</translation>
    </message>
    <message>
        <source>태그로 표시된 식</source>
        <translation>Tagged expression</translation>
    </message>
    <message>
        <source>또는</source>
        <translation>Or</translation>
    </message>
    <message>
        <source>0 번 이상 일치</source>
        <translation>Zero or more matches</translation>
    </message>
    <message>
        <source>1 번 이상 일치</source>
        <translation>One or more matches</translation>
    </message>
    <message>
        <source>0 번 또는 1번 이상 일치</source>
        <translation>Zero or one match</translation>
    </message>
</context>
<context>
    <name>quarn::GrantPane</name>
    <message>
        <source>GRANT할 ROLE를 선택 하세요 !</source>
        <translation>Select the role to GRANT.</translation>
    </message>
    <message>
        <source>REVOKE할 ROLE를 선택 하세요 !</source>
        <translation>Select the role to REVOKE.</translation>
    </message>
</context>
<context>
    <name>quarn::HelpContentsDialog</name>
    <message>
        <source> 주요기능</source>
        <translation> Main Features</translation>
    </message>
    <message>
        <source>구역설정</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>구역 설정을 먼저 하세요</source>
        <translation>Select some text first.</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>색깔</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>폰트</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다: %1</source>
        <translation>The file cannot be saved: %1</translation>
    </message>
</context>
<context>
    <name>quarn::LobViewerDialog</name>
    <message>
        <source>메모,이미지 보기</source>
        <translation>Text/Image Viewer</translation>
    </message>
    <message>
        <source>화일열기</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>화일 읽기</source>
        <translation>Read File</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>화일로 저장</source>
        <translation>Save to File</translation>
    </message>
    <message>
        <source>내용삭제</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>내용출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>오른쪽 마우스로 그림옮김</source>
        <translation>Drag with the right mouse button to move the picture</translation>
    </message>
    <message>
        <source>확대 축소 비율</source>
        <translation>Zoom step</translation>
    </message>
    <message>
        <source>중앙정렬</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>그림 확대</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>그림 축소</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>본래 크기</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>내용적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>닫 기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>그림이 아닌 데이터입니다 (%1 바이트).</source>
        <translation>The data is not a picture (%1 bytes).</translation>
    </message>
    <message>
        <source>그림 파일이 아닙니다: %1</source>
        <translation>Not a picture file: %1</translation>
    </message>
    <message>
        <source>필드명 : </source>
        <translation>Field: </translation>
    </message>
</context>
<context>
    <name>quarn::MainWindow</name>
    <message>
        <source>연결하기</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>한 번 실행에서 열 수 있는 세션 899개를 모두 사용했습니다.<byte value="xd" />새 세션을 연결하려면 프로그램을 다시 시작하세요.</source>
        <translation>All 899 sessions one run of the program can open have been used.<byte value="xd" />Restart the program to connect a new session.</translation>
    </message>
    <message>
        <source>TableManager에서 데이터를 가져오고 있습니다.<byte value="xd" /><byte value="xd" />종료하려면 [데이터 모두 가져오기]를 취소하세요!</source>
        <translation>The Table Manager is still fetching data.<byte value="xd" /><byte value="xd" />Cancel [Fetch all data] before closing!</translation>
    </message>
    <message>
        <source>SQL Script에서 데이터를 가져오고 있습니다.<byte value="xd" /><byte value="xd" />종료하려면 [데이터 모두 가져오기]를 취소하세요!</source>
        <translation>The SQL Script window is still fetching data.<byte value="xd" /><byte value="xd" />Cancel [Fetch all data] before closing!</translation>
    </message>
    <message>
        <source> 트랜젝션을 Commit 하시겠습니까 ? </source>
        <translation>: commit the transaction? </translation>
    </message>
    <message>
        <source>&gt; 세션을 닫으시겠습니까 ?</source>
        <translation>&gt; Close this session?</translation>
    </message>
    <message>
        <source>SQL*Net 으로 접속하지 않았습니다.</source>
        <translation>This session is not connected through SQL*Net.</translation>
    </message>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>&gt; 창을 닫으시겠습니까 ?  <byte value="xd" /></source>
        <translation>&gt; Close this window?  <byte value="xd" /></translation>
    </message>
    <message>
        <source>        Quarn을 종료하시겠습니까 ?          <byte value="xd" /></source>
        <translation>        Quit Quarn?          <byte value="xd" /></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>잘라내기</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>모두선택</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>모두삭제</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>찾기/바꾸기</source>
        <translation>Find/Replace</translation>
    </message>
    <message>
        <source>다음찾기</source>
        <translation>Find Next</translation>
    </message>
    <message>
        <source>이전찾기</source>
        <translation>Find Previous</translation>
    </message>
    <message>
        <source>보통선택</source>
        <translation>Normal Selection</translation>
    </message>
    <message>
        <source>라인영역선택</source>
        <translation>Line Selection</translation>
    </message>
    <message>
        <source>칼럼영역선택</source>
        <translation>Column Selection</translation>
    </message>
    <message>
        <source>선택영역 우로이동</source>
        <translation>Indent Selection</translation>
    </message>
    <message>
        <source>선택영역 좌로이동</source>
        <translation>Unindent Selection</translation>
    </message>
    <message>
        <source>대문자로...</source>
        <translation>To Upper Case...</translation>
    </message>
    <message>
        <source>소문자로...</source>
        <translation>To Lower Case...</translation>
    </message>
    <message>
        <source>WordWrap  </source>
        <translation>WordWrap  </translation>
    </message>
    <message>
        <source>Comment Block</source>
        <translation>Comment Block</translation>
    </message>
    <message>
        <source>Un-Comment Block</source>
        <translation>Un-Comment Block</translation>
    </message>
    <message>
        <source>SQL문 Formatting</source>
        <translation>Format SQL</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>테이블정보</source>
        <translation>Table Information</translation>
    </message>
    <message>
        <source>SQL 실행창으로...</source>
        <translation>To SQL Script...</translation>
    </message>
    <message>
        <source>데이터 한 레코드 보기</source>
        <translation>Single Record View</translation>
    </message>
    <message>
        <source>한 레코드 보기| 그리드 데이터를 한 레코드씩 보기</source>
        <translation>Single record view| Show grid data one record at a time</translation>
    </message>
    <message>
        <source>칼럼 선택</source>
        <translation>Column Setup</translation>
    </message>
    <message>
        <source>칼럼 선택 (선택,폰트)</source>
        <translation>Column setup (columns, font)</translation>
    </message>
    <message>
        <source>선택레코드 복사</source>
        <translation>Copy Selected Records</translation>
    </message>
    <message>
        <source>선택레코드 복사(헤드포함)</source>
        <translation>Copy Selected Records (with Header)</translation>
    </message>
    <message>
        <source>칼럼값 복사</source>
        <translation>Copy Cell Value</translation>
    </message>
    <message>
        <source>클립보드로 그리드 칼럼값 복사</source>
        <translation>Copy the grid cell value to the clipboard</translation>
    </message>
    <message>
        <source>칼럼명 복사</source>
        <translation>Copy Column Name</translation>
    </message>
    <message>
        <source>클립보드로 그리드 칼럼명 복사</source>
        <translation>Copy the grid column name to the clipboard</translation>
    </message>
    <message>
        <source>칼럼 합계</source>
        <translation>Column Sum</translation>
    </message>
    <message>
        <source>그리드 칼럼의 데이터 합계</source>
        <translation>Sum of the grid column</translation>
    </message>
    <message>
        <source>칼럼 레코드 건수</source>
        <translation>Column Record Count</translation>
    </message>
    <message>
        <source>그리드 칼럼의 레크드 건수(Null제외)</source>
        <translation>Record count of the grid column (NULLs excluded)</translation>
    </message>
    <message>
        <source>그리드 옵션</source>
        <translation>Grid Options</translation>
    </message>
    <message>
        <source>데이터 정렬</source>
        <translation>Sort Data</translation>
    </message>
    <message>
        <source>데이터 필터</source>
        <translation>Filter Data</translation>
    </message>
    <message>
        <source>데이터 칼럼에서 찾기</source>
        <translation>Find in Column</translation>
    </message>
    <message>
        <source>화면 화일로 저장(&amp;xlsx,mdb,doc...)</source>
        <translation>Save Grid to File (&amp;xlsx,mdb,doc...)</translation>
    </message>
    <message>
        <source>환경 설정(&amp;W)</source>
        <translation>Settings(&amp;W)</translation>
    </message>
    <message>
        <source>환경 설정|프로그램 환경 설정</source>
        <translation>Settings|Program settings</translation>
    </message>
    <message>
        <source>프린터 설정(&amp;X)</source>
        <translation>Printer Setup(&amp;X)</translation>
    </message>
    <message>
        <source>프린터 설정</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>출력 쪽설정(&amp;Y)</source>
        <translation>Page Setup(&amp;Y)</translation>
    </message>
    <message>
        <source>출력 쪽설정</source>
        <translation>Page setup</translation>
    </message>
    <message>
        <source>종료(&amp;Z)</source>
        <translation>Exit(&amp;Z)</translation>
    </message>
    <message>
        <source>종료|프로그램 종료</source>
        <translation>Exit|Quit the program</translation>
    </message>
    <message>
        <source>화면 폰트</source>
        <translation>Screen Font</translation>
    </message>
    <message>
        <source>화면 폰트|화면 폰트 설정</source>
        <translation>Screen font|Choose the screen font</translation>
    </message>
    <message>
        <source>화면 폰트색</source>
        <translation>Screen Font Colour</translation>
    </message>
    <message>
        <source>화면 폰트색|화면 폰트 색상 설정</source>
        <translation>Screen font colour|Choose the screen font colour</translation>
    </message>
    <message>
        <source>연결하기(&amp;X)</source>
        <translation>Connect(&amp;X)</translation>
    </message>
    <message>
        <source>연결하기|데이터베이스 연결</source>
        <translation>Connect|Connect to a database</translation>
    </message>
    <message>
        <source>다시 연결하기(&amp;Y)</source>
        <translation>Reconnect(&amp;Y)</translation>
    </message>
    <message>
        <source>다시 연결하기|현재 세션 다시 연결</source>
        <translation>Reconnect|Reconnect the current session</translation>
    </message>
    <message>
        <source>연결끊기(&amp;Z)</source>
        <translation>Disconnect(&amp;Z)</translation>
    </message>
    <message>
        <source>연결끊기|현재 세션 연결 끊기</source>
        <translation>Disconnect|Disconnect the current session</translation>
    </message>
    <message>
        <source>트랜젝션 시작|No AutoCommit 세션에서 트랜젝션 시작</source>
        <translation>Start transaction|Start a transaction (sessions without auto-commit)</translation>
    </message>
    <message>
        <source>Rollback|No AutoCommit 세션의 트랜젝션 Rollback</source>
        <translation>Rollback|Roll back the transaction (sessions without auto-commit)</translation>
    </message>
    <message>
        <source>Commit|No AutoCommit 세션의 트랜젝션 Commit</source>
        <translation>Commit|Commit the transaction (sessions without auto-commit)</translation>
    </message>
    <message>
        <source>비밀번호 변경</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>&amp;Table 관리</source>
        <translation>&amp;Table Manager</translation>
    </message>
    <message>
        <source>All &amp;object 관리</source>
        <translation>All &amp;Objects</translation>
    </message>
    <message>
        <source>&amp;Session 관리</source>
        <translation>&amp;Session Manager</translation>
    </message>
    <message>
        <source>S&amp;torage 관리</source>
        <translation>S&amp;torage Manager</translation>
    </message>
    <message>
        <source>S&amp;ecurity 관리</source>
        <translation>S&amp;ecurity Manager</translation>
    </message>
    <message>
        <source>A&amp;WR/ADDM 리포트 (Oracle10gR2 이상)</source>
        <translation>A&amp;WR/ADDM Reports (Oracle 10gR2 or later)</translation>
    </message>
    <message>
        <source>Data&amp;base 모니터 (Oracle10gR2 이상)</source>
        <translation>Data&amp;base Monitor (Oracle 10gR2 or later)</translation>
    </message>
    <message>
        <source>&amp;Database 정보</source>
        <translation>&amp;Database Information</translation>
    </message>
    <message>
        <source>&amp;Auditor Tool(감리 툴)</source>
        <translation>&amp;Auditor Tool</translation>
    </message>
    <message>
        <source>계단식(&amp;X)</source>
        <translation>Cascade(&amp;X)</translation>
    </message>
    <message>
        <source>가로정렬(&amp;Y)</source>
        <translation>Tile Horizontally(&amp;Y)</translation>
    </message>
    <message>
        <source>세로정렬(&amp;Z)</source>
        <translation>Tile Vertically(&amp;Z)</translation>
    </message>
    <message>
        <source>프로그램 도움말(&amp;X)</source>
        <translation>Help Contents(&amp;X)</translation>
    </message>
    <message>
        <source>프로그램 도움말</source>
        <translation>Help contents</translation>
    </message>
    <message>
        <source>프로그램에 대하여(&amp;Z)...</source>
        <translation>About(&amp;Z)...</translation>
    </message>
    <message>
        <source>프로그램에 대하여</source>
        <translation>About Quarn</translation>
    </message>
    <message>
        <source>특수문자표</source>
        <translation>Special Characters</translation>
    </message>
    <message>
        <source>특수문자표|특수문자 입력</source>
        <translation>Special characters|Insert special characters</translation>
    </message>
    <message>
        <source>언어 설정은 다시 시작할 때 적용됩니다.</source>
        <translation>The language applies at the next start.</translation>
    </message>
    <message>
        <source> 환경설정(&amp;C) </source>
        <translation> Settings(&amp;C) </translation>
    </message>
    <message>
        <source>언어설정(&amp;V)</source>
        <translation>Language(&amp;V)</translation>
    </message>
    <message>
        <source> 에디트(&amp;E) </source>
        <translation> Edit(&amp;E) </translation>
    </message>
    <message>
        <source>선택영역 모드</source>
        <translation>Selection Mode</translation>
    </message>
    <message>
        <source> 그리드(&amp;G) </source>
        <translation> Grid(&amp;G) </translation>
    </message>
    <message>
        <source>칼럼 사이즈</source>
        <translation>Column Size</translation>
    </message>
    <message>
        <source> 세션(&amp;S) </source>
        <translation> Session(&amp;S) </translation>
    </message>
    <message>
        <source> 객체(&amp;O) </source>
        <translation> Objects(&amp;O) </translation>
    </message>
    <message>
        <source> 쿼리(&amp;Q) </source>
        <translation> Query(&amp;Q) </translation>
    </message>
    <message>
        <source> 창(&amp;W) </source>
        <translation> Window(&amp;W) </translation>
    </message>
    <message>
        <source> 도움말(&amp;H) </source>
        <translation> Help(&amp;H) </translation>
    </message>
    <message>
        <source>기능화면 툴바</source>
        <translation>Function Tool Bar</translation>
    </message>
    <message>
        <source>편집 툴바</source>
        <translation>Edit Tool Bar</translation>
    </message>
    <message>
        <source>언어</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>언어 선택(다시 시작시 적용)</source>
        <translation>Choose the language (applies at the next start)</translation>
    </message>
    <message>
        <source>세션 툴바</source>
        <translation>Session Tool Bar</translation>
    </message>
    <message>
        <source>끊기</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>세션 연결 끊기</source>
        <translation>Disconnect the session</translation>
    </message>
    <message>
        <source>DB-Link 연결 보기</source>
        <translation>Show DB-Link connections</translation>
    </message>
    <message>
        <source>윈도우 툴바</source>
        <translation>Window Tool Bar</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>기능화면 닫기</source>
        <translation>Close the tool window</translation>
    </message>
    <message>
        <source>환경설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Oracle 데이터베이스 개발자와 관리자를 위한 데스크톱 클라이언트</source>
        <translation>A desktop client for Oracle database developers and administrators</translation>
    </message>
    <message>
        <source>연결된 세션</source>
        <translation>Connected sessions</translation>
    </message>
    <message>
        <source>테이블 명세서(&amp;D)</source>
        <translation>Table &amp;Definition</translation>
    </message>
    <message>
        <source>테이블 명세서 출력(세로용지 낱장)|테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 </source>
        <translation>Print table definitions (portrait, one per page)|Choose the tables to print in the table list with [Ctrl]+click or [Shift]+Up/Down </translation>
    </message>
</context>
<context>
    <name>quarn::ObjectBrowser</name>
    <message>
        <source>목록</source>
        <translation>List</translation>
    </message>
    <message>
        <source>테이블</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source> 뷰 </source>
        <translation> Views </translation>
    </message>
    <message>
        <source>동의어</source>
        <translation>Synonyms</translation>
    </message>
    <message>
        <source>M 뷰</source>
        <translation>MViews</translation>
    </message>
    <message>
        <source>인덱스</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>제약조건</source>
        <translation>Constraints</translation>
    </message>
    <message>
        <source>트리거</source>
        <translation>Triggers</translation>
    </message>
    <message>
        <source>시퀀스</source>
        <translation>Sequences</translation>
    </message>
    <message>
        <source>펑션</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>프로시져</source>
        <translation>Procedures</translation>
    </message>
    <message>
        <source>패키지</source>
        <translation>Packages</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>DB링크</source>
        <translation>DB Links</translation>
    </message>
    <message>
        <source>클러스터</source>
        <translation>Clusters</translation>
    </message>
    <message>
        <source>XML스키마</source>
        <translation>XML Schemas</translation>
    </message>
    <message>
        <source>라이브러리</source>
        <translation>Libraries</translation>
    </message>
    <message>
        <source>휴지통</source>
        <translation>Recycle Bin</translation>
    </message>
    <message>
        <source>칼럼</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>그랜트</source>
        <translation>Grants</translation>
    </message>
    <message>
        <source>설명</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>전체</source>
        <translation>All</translation>
    </message>
    <message>
        <source>전체 속성과 스크립트 조회</source>
        <translation>Show all properties and scripts</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Object 목록를 다시 읽기(F5)</source>
        <translation>Reload the object list (F5)</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source> 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기</source>
        <translation> Save the displayed data to a file (XLS, CSV, MDB, DOC, HTM, XML)</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>테이블 명세서나 SQL스크립트 출력</source>
        <translation>Print the table definition or SQL script</translation>
    </message>
    <message>
        <source>워드</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>테이블 명세서 워드 저장(세로용지)</source>
        <translation>Save the table definition as a Word document (portrait)</translation>
    </message>
    <message>
        <source>실행</source>
        <translation>Execute</translation>
    </message>
    <message>
        <source>스크립트를 SQL Script창으로 가져 가서 실행</source>
        <translation>Take the script to the SQL Script window and run it</translation>
    </message>
    <message>
        <source>내 휴지통 비우기</source>
        <translation>Purge My Recycle Bin</translation>
    </message>
    <message>
        <source>오브젝트 복원</source>
        <translation>Restore Object</translation>
    </message>
    <message>
        <source>오브젝트 삭제</source>
        <translation>Purge Object</translation>
    </message>
    <message>
        <source> 속성 </source>
        <translation> Properties </translation>
    </message>
    <message>
        <source>칼럼속성 변경 방법 : 테이블설명, 칼럼명, 칼럼설명, 타입, 길이를 입력하고 [Enter]를 누른다.</source>
        <translation>To change a column: edit the table comment, column name, column comment, type or length and press [Enter].</translation>
    </message>
    <message>
        <source>스크립트</source>
        <translation>Script</translation>
    </message>
    <message>
        <source> 실행취소</source>
        <translation> Cancel Run</translation>
    </message>
    <message>
        <source>실행 에라</source>
        <translation>Execution Error</translation>
    </message>
    <message>
        <source> 건 Fetched</source>
        <translation> rows fetched</translation>
    </message>
    <message>
        <source>        Object 로딩 중 입니다</source>
        <translation>        Loading objects</translation>
    </message>
    <message>
        <source>처리중...</source>
        <translation>Processing...</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>SQL Script창으로 가져갈 SQL스크립트를 선택하세요 !</source>
        <translation>Select the SQL script to take to the SQL Script window.</translation>
    </message>
    <message>
        <source>저장할 데이터 그리드나 SQL스크립트를 선택하세요 !</source>
        <translation>Select the data grid or SQL script to save.</translation>
    </message>
    <message>
        <source>SQL문을 실행하겠습니까?</source>
        <translation>Run the SQL statement?</translation>
    </message>
    <message>
        <source>내 휴지통을 정말 모두 비우겠습니까 ?  </source>
        <translation>Really purge everything in your recycle bin?  </translation>
    </message>
    <message>
        <source>SQL문을 지정하세요.</source>
        <translation>Specify an SQL statement.</translation>
    </message>
    <message>
        <source>휴지통의 테이블만 복원할 수 있습니다.</source>
        <translation>Only tables in the recycle bin can be restored.</translation>
    </message>
    <message>
        <source>테이블을 복원하겠습니까 ?  </source>
        <translation>Restore the table?  </translation>
    </message>
    <message>
        <source>휴지통의 테이블만 삭제할 수 있습니다.</source>
        <translation>Only tables in the recycle bin can be purged.</translation>
    </message>
    <message>
        <source>테이블을 삭제하겠습니까 ?  </source>
        <translation>Purge the table?  </translation>
    </message>
</context>
<context>
    <name>quarn::PageSetupDialog</name>
    <message>
        <source>출력 쪽 설정</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>왼쪽(&amp;L)</source>
        <translation>&amp;Left</translation>
    </message>
    <message>
        <source>오른쪽(&amp;R)</source>
        <translation>&amp;Right</translation>
    </message>
    <message>
        <source>위쪽(&amp;T)</source>
        <translation>&amp;Top</translation>
    </message>
    <message>
        <source>아래쪽(&amp;B)</source>
        <translation>&amp;Bottom</translation>
    </message>
    <message>
        <source>&amp;Inches</source>
        <translation>&amp;Inches</translation>
    </message>
    <message>
        <source>&amp;Millimeters</source>
        <translation>&amp;Millimeters</translation>
    </message>
    <message>
        <source>여백</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>세로방향(&amp;P)</source>
        <translation>&amp;Portrait</translation>
    </message>
    <message>
        <source>가로방향(&amp;S)</source>
        <translation>Land&amp;scape</translation>
    </message>
    <message>
        <source>용지 방향</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>아래쪽</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>위쪽</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation>Page Number</translation>
    </message>
    <message>
        <source>문장 I</source>
        <translation>Text I</translation>
    </message>
    <message>
        <source>문장II</source>
        <translation>Text II</translation>
    </message>
    <message>
        <source>머리말</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>꼬리말</source>
        <translation>Footer</translation>
    </message>
    <message>
        <source>기본값으로 설정(&amp;D)</source>
        <translation>Set as &amp;Default</translation>
    </message>
    <message>
        <source>프린터 설정(&amp;S)...</source>
        <translation>Printer &amp;Setup...</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>중앙</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>글꼴(&amp;F)...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>기본값으로 설정 하시겠습니까 ? </source>
        <translation>Set these as the defaults? </translation>
    </message>
    <message>
        <source>회사명</source>
        <translation>Company name</translation>
    </message>
    <message>
        <source>설정 파일을 저장하지 못했습니다.
%1</source>
        <translation>The settings file could not be saved.
%1</translation>
    </message>
</context>
<context>
    <name>quarn::ParameterDialog</name>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quarn::PlaceholderToolWindow</name>
    <message>
        <source>기능</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>세션</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>연결 없음</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>서버 버전</source>
        <translation>Server version</translation>
    </message>
    <message>
        <source>이 기능 화면은 아직 준비되지 않았습니다.</source>
        <translation>This tool window is not available yet.</translation>
    </message>
</context>
<context>
    <name>quarn::PlanPages</name>
    <message>
        <source>PLAN TABLE 생성</source>
        <translation>Create PLAN TABLE</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Plan 결과를 출력 합니다</source>
        <translation>Prints the plan</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>선택된 영역을 클립보드로 복사</source>
        <translation>Copy the selection to the clipboard</translation>
    </message>
    <message>
        <source>그리드 라인 보기</source>
        <translation>Show grid lines</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Plan 에라</source>
        <translation>Plan error</translation>
    </message>
    <message>
        <source>Plan실행을 의한 TABLE이 없으니
[환경설정]에서 다른 PLAN Table을 선택하거나
[PLAN TABLE 생성] 버튼으로 PLAN_TABLE를 생성 하세요</source>
        <translation>There is no table to write the plan into.
Choose another plan table in [Settings]
or create PLAN_TABLE with the [Create PLAN TABLE] button.</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>를 생성하겠습니까 ?</source>
        <translation> - create it?</translation>
    </message>
    <message>
        <source>SQL입력</source>
        <translation>SQL Input</translation>
    </message>
    <message>
        <source>실행 할 SQL문을 선택하세요.</source>
        <translation>Select the SQL statement to run.</translation>
    </message>
    <message>
        <source>     Oracle 10g이상이어야 하고

     SYSTEM 유저로 아래 권한을 부여받으세요!
     GRANT ADVISOR TO </source>
        <translation>     Oracle 10g or later is required.

     Have SYSTEM grant you this privilege:
     GRANT ADVISOR TO </translation>
    </message>
</context>
<context>
    <name>quarn::PositionPanel</name>
    <message>
        <source>처음</source>
        <translation>First</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Prior</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>마지막</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>quarn::RecordViewDialog</name>
    <message>
        <source>레코드 보기</source>
        <translation>Record View</translation>
    </message>
    <message>
        <source>칼럼설명</source>
        <translation>Column Comment</translation>
    </message>
</context>
<context>
    <name>quarn::ResultGrid</name>
    <message>
        <source>정렬(헤드클릭), 칼럼이동(Shift+헤드이동), 다중선택(Ctrl+LMouse, Shift+LMouse, Shift+↑↓, Ctrl+LMouse드래그...)</source>
        <translation>Sort (click a header), move a column (Shift+drag a header), multiple selection (Ctrl+left mouse, Shift+left mouse, Shift+↑↓, Ctrl+left mouse drag...)</translation>
    </message>
    <message>
        <source>데이터 입력</source>
        <translation>Data Entry</translation>
    </message>
    <message>
        <source>칼럼 합계</source>
        <translation>Column Sum</translation>
    </message>
    <message>
        <source>칼럼 레코드 건수</source>
        <translation>Column Record Count</translation>
    </message>
    <message>
        <source>데이터 정렬</source>
        <translation>Sort Data</translation>
    </message>
    <message>
        <source>저장하지 않은 수정 데이터가 있습니다. 저장하거나 수정을 취소한 뒤 정렬하세요.</source>
        <translation>There are unsaved changes. Save or cancel them before sorting.</translation>
    </message>
    <message>
        <source> 데이터 한 레코드 보기</source>
        <translation> Single Record View</translation>
    </message>
    <message>
        <source> 칼럼 선택</source>
        <translation> Column Setup</translation>
    </message>
    <message>
        <source> 칼럼 사이즈</source>
        <translation> Column Size</translation>
    </message>
    <message>
        <source> 데이터 레코드 추가</source>
        <translation> Insert Record</translation>
    </message>
    <message>
        <source> 데이터 레코드 복사 삽입</source>
        <translation> Insert Copy of Record</translation>
    </message>
    <message>
        <source> 데이터 레코드 수정취소</source>
        <translation> Cancel Record Changes</translation>
    </message>
    <message>
        <source> 레코드 모두선택</source>
        <translation> Select All Records</translation>
    </message>
    <message>
        <source> 선택레코드 잘라내기</source>
        <translation> Cut Selected Records</translation>
    </message>
    <message>
        <source> 선택레코드 복사</source>
        <translation> Copy Selected Records</translation>
    </message>
    <message>
        <source> 선택레코드 복사(헤드포함)</source>
        <translation> Copy Selected Records (with Header)</translation>
    </message>
    <message>
        <source> 클립보드에서 붙여넣기</source>
        <translation> Paste from Clipboard</translation>
    </message>
    <message>
        <source> 선택레코드 삭제</source>
        <translation> Delete Selected Records</translation>
    </message>
    <message>
        <source> 삭제 레코드 보기</source>
        <translation> Show Deleted Records</translation>
    </message>
    <message>
        <source> 데이터 모두 가져오기 취소</source>
        <translation> Cancel Fetch All</translation>
    </message>
    <message>
        <source> 데이터 모두 가져오기</source>
        <translation> Fetch All Data</translation>
    </message>
    <message>
        <source> 데이터 Grid 화면 폰트</source>
        <translation> Data Grid Font</translation>
    </message>
    <message>
        <source> 의 필드타입</source>
        <translation> Field Type</translation>
    </message>
    <message>
        <source> 데이터 다중 정렬</source>
        <translation> Multi-Column Sort</translation>
    </message>
    <message>
        <source> 데이터 필터(한 칼럼)</source>
        <translation> Filter Data (One Column)</translation>
    </message>
    <message>
        <source> 데이터 필터(Where 조건)</source>
        <translation> Filter Data (Where Condition)</translation>
    </message>
    <message>
        <source> 데이터 찾기</source>
        <translation> Find Data</translation>
    </message>
    <message>
        <source> 쿼리결과 다른 테이블로 저장</source>
        <translation> Save Query Result to Another Table</translation>
    </message>
    <message>
        <source> 쿼리결과 데이터베이스로 저장</source>
        <translation> Save Query Result to Database</translation>
    </message>
    <message>
        <source> 화면 파일로 저장(xls,mdb,doc...)</source>
        <translation> Save Grid to File (xls,mdb,doc...)</translation>
    </message>
    <message>
        <source> 화일 읽기(xls,mdb)</source>
        <translation> Load File (xls,mdb)</translation>
    </message>
    <message>
        <source>선택한 %1개의 레코드를 잘라내겠습니까 ?</source>
        <translation>Cut the %1 selected records?</translation>
    </message>
    <message>
        <source>선택한 %1개의 레코드를 삭제하겠습니까 ?</source>
        <translation>Delete the %1 selected records?</translation>
    </message>
    <message>
        <source>선택레코드 잘라내기</source>
        <translation>Cut Selected Records</translation>
    </message>
    <message>
        <source>선택레코드 삭제</source>
        <translation>Delete Selected Records</translation>
    </message>
    <message>
        <source>데이터베이스에서 바로 삭제됩니다.</source>
        <translation>The rows are deleted from the database at once.</translation>
    </message>
    <message>
        <source> 일자/시간입력</source>
        <translation> Enter Date/Time</translation>
    </message>
    <message>
        <source> 메모/이미지입력</source>
        <translation> Enter Memo/Image</translation>
    </message>
</context>
<context>
    <name>quarn::RowReader</name>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
</context>
<context>
    <name>quarn::SavedSqlPage</name>
    <message>
        <source>연결 서버별 필터링</source>
        <translation>Filter by connected server</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>선택된 레코드에 SQL문 추가</source>
        <translation>Add the SQL statement to the selected record</translation>
    </message>
    <message>
        <source>내 SQL</source>
        <translation>My SQL</translation>
    </message>
    <message>
        <source>종류</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>MY SQL문 저장</source>
        <translation>Save to My SQL</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>선택된 SQL문 삭제</source>
        <translation>Delete the selected SQL statement</translation>
    </message>
    <message>
        <source>위로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>선택된 SQL문 순서 위로</source>
        <translation>Move the selected SQL statement up</translation>
    </message>
    <message>
        <source>아래</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>선택된 SQL문 순서 아래로</source>
        <translation>Move the selected SQL statement down</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>선택된 SQL문을 Script창으로 바꾸기</source>
        <translation>Replace the Script window text with the selected SQL statement</translation>
    </message>
    <message>
        <source>Script창 추가</source>
        <translation>Add to Script</translation>
    </message>
    <message>
        <source>선택된 SQL문 Script창으로 추가하기</source>
        <translation>Add the selected SQL statement to the Script window</translation>
    </message>
    <message>
        <source>SQL문 WordWrap</source>
        <translation>SQL WordWrap</translation>
    </message>
    <message>
        <source>My SQL문</source>
        <translation>My SQL</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>등록일</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>현재 SQL문 삭제</source>
        <translation>Delete Current SQL</translation>
    </message>
    <message>
        <source>   현재 SQL문을 삭제하겠습니까 ?   </source>
        <translation>   Delete the current SQL statement?   </translation>
    </message>
</context>
<context>
    <name>quarn::SecurityManager</name>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>헤드 클릭 정렬</source>
        <translation>Click a header to sort</translation>
    </message>
    <message>
        <source>열기 에라</source>
        <translation>Open Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>Profile 정보 조회 에라</source>
        <translation>Profile Query Error</translation>
    </message>
    <message>
        <source>정보 읽기 권한이 없습니다.<byte value="xd" /><byte value="xd" />DBA에게 "GRANT SELECT_CATALOG_ROLE TO UserName"로<byte value="xd" /><byte value="xd" />      권한부여를 요구하세요!</source>
        <translation>You have no privilege to read this information.<byte value="xd" /><byte value="xd" />Ask your DBA to grant it:<byte value="xd" /><byte value="xd" />      "GRANT SELECT_CATALOG_ROLE TO UserName"</translation>
    </message>
    <message>
        <source>데이터베이스 링크를 통해서는 실행할 수 없습니다.</source>
        <translation>This cannot be run over a database link.</translation>
    </message>
    <message>
        <source>User을 삭제 하시겠습니까 ?</source>
        <translation>Drop the user?</translation>
    </message>
    <message>
        <source>User 삭제</source>
        <translation>Drop User</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
</context>
<context>
    <name>quarn::SessionManager</name>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>세션Kill</source>
        <translation>Kill Session</translation>
    </message>
    <message>
        <source>System 제외</source>
        <translation>Exclude System</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inactive</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>선택한 칼럼의 값</source>
        <translation>Value of the selected column</translation>
    </message>
    <message>
        <source>Open Cursor</source>
        <translation>Open Cursor</translation>
    </message>
    <message>
        <source>세션 모니터링</source>
        <translation>Session Monitoring</translation>
    </message>
    <message>
        <source>   Log저장</source>
        <translation>   Save Log</translation>
    </message>
    <message>
        <source>락/트랜젝션 모니터링</source>
        <translation>Lock/Transaction Monitoring</translation>
    </message>
    <message>
        <source>Lock Logging Save</source>
        <translation>Lock Logging Save</translation>
    </message>
    <message>
        <source>Logging File (*.log)</source>
        <translation>Logging File (*.log)</translation>
    </message>
    <message>
        <source>이전</source>
        <translation>Prior</translation>
    </message>
    <message>
        <source>다음</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>세션별 SQL(Open Cursor)</source>
        <translation>SQL by Session (Open Cursors)</translation>
    </message>
    <message>
        <source>Session Only</source>
        <translation>Session Only</translation>
    </message>
    <message>
        <source>SQL 모니터링</source>
        <translation>SQL Monitoring</translation>
    </message>
    <message>
        <source>세션정보 읽기 에라</source>
        <translation>Session Read Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>읽기 실패: %1</source>
        <translation>Read failed: %1</translation>
    </message>
    <message>
        <source>정보 읽기 권한이 없습니다.<byte value="xd" /><byte value="xd" />DBA에게 "GRANT  SELECT_CATALOG_ROLE  TO  UserName"로<byte value="xd" /><byte value="xd" />      권한부여를 요구하세요!</source>
        <translation>You have no privilege to read this information.<byte value="xd" /><byte value="xd" />Ask your DBA to grant it:<byte value="xd" /><byte value="xd" />      "GRANT  SELECT_CATALOG_ROLE  TO  UserName"</translation>
    </message>
    <message>
        <source>세션 목록에서 세션을 고르세요.</source>
        <translation>Select a session in the session list.</translation>
    </message>
    <message>
        <source>SID %1번의 최후 SQL문 입니다.</source>
        <translation>Last SQL statement of SID %1.</translation>
    </message>
    <message>
        <source>로그 파일을 쓸 수 없습니다: %1</source>
        <translation>Cannot write the log file: %1</translation>
    </message>
    <message>
        <source>데이터베이스 링크 너머의 세션은 KILL 할 수 없습니다.</source>
        <translation>Sessions across a database link cannot be killed.</translation>
    </message>
    <message>
        <source>KILL 할 수 없는 세션 입니다.</source>
        <translation>This session cannot be killed.</translation>
    </message>
    <message>
        <source>SID             = %1<byte value="xd" />SERIAL#      = %2<byte value="xd" />USERNAME = %3을 KILL하시겠습니까 ? </source>
        <translation>SID             = %1<byte value="xd" />SERIAL#      = %2<byte value="xd" />USERNAME = %3: kill this session? </translation>
    </message>
    <message>
        <source>마지막 접속시간</source>
        <translation>Last Call Time</translation>
    </message>
    <message>
        <source>총경과시간</source>
        <translation>Total Elapsed</translation>
    </message>
    <message>
        <source>CPU시간</source>
        <translation>CPU Time</translation>
    </message>
    <message>
        <source>처리건수</source>
        <translation>Rows Processed</translation>
    </message>
    <message>
        <source>사용횟수</source>
        <translation>Executions</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>조회된 자료가 없습니다.</source>
        <translation>No data found.</translation>
    </message>
    <message numerus="yes">
        <source>%n 건</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message>
        <source>락 %1 건, 트랜잭션 %2 건</source>
        <translation>%1 lock(s), %2 transaction(s)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Row Count</source>
        <translation>Row Count</translation>
    </message>
    <message>
        <source>WordWrap</source>
        <translation>WordWrap</translation>
    </message>
</context>
<context>
    <name>quarn::Settings</name>
    <message>
        <source>설정 파일을 저장할 수 없습니다: %1
%2</source>
        <translation>The settings file cannot be saved: %1
%2</translation>
    </message>
</context>
<context>
    <name>quarn::SettingsDialog</name>
    <message>
        <source>환경설정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>일반관리</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Table관리자</source>
        <translation>Table Manager</translation>
    </message>
    <message>
        <source>SQL Script </source>
        <translation>SQL Script </translation>
    </message>
    <message>
        <source>Session관리자</source>
        <translation>Session Manager</translation>
    </message>
    <message>
        <source> 그리드 </source>
        <translation> Grid </translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>닫 기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>(다시 시작시 적용)</source>
        <translation>(applies at the next start)</translation>
    </message>
    <message>
        <source>화면 폰트 설정</source>
        <translation>Screen Font</translation>
    </message>
    <message>
        <source>화면 폰트예</source>
        <translation>Screen font sample</translation>
    </message>
    <message>
        <source>출력 폰트 설정</source>
        <translation>Print Font</translation>
    </message>
    <message>
        <source>출력 폰트예</source>
        <translation>Print font sample</translation>
    </message>
    <message>
        <source>XP Style Screen</source>
        <translation>XP Style Screen</translation>
    </message>
    <message>
        <source>(XP이상에서 재 시작시 적용)</source>
        <translation>(XP or later; applies at the next start)</translation>
    </message>
    <message>
        <source>시작시 Connect창 열기</source>
        <translation>Open the Connect window at start</translation>
    </message>
    <message>
        <source>마지막 연결로 자동 연결</source>
        <translation>Connect automatically to the last connection</translation>
    </message>
    <message>
        <source> 분</source>
        <translation> min</translation>
    </message>
    <message>
        <source>DBMS Connection Timeout Setting(0:Polling 안함, 60:60분 간격으로 DB Connect Polling)</source>
        <translation>DBMS connection timeout setting (0: no polling, 60: poll the DB connection every 60 minutes)</translation>
    </message>
    <message>
        <source>Connect 유지 Polling Time</source>
        <translation>Keep-Alive Polling Time</translation>
    </message>
    <message>
        <source>Database Connect 화면</source>
        <translation>Database Connect Window</translation>
    </message>
    <message>
        <source>한번도 Database에 연결하지 않았습니다.</source>
        <translation>Never connected to a database.</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>회  색</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>진회색</source>
        <translation>Dark Gray</translation>
    </message>
    <message>
        <source>하늘색</source>
        <translation>Sky Blue</translation>
    </message>
    <message>
        <source>오피스2003색</source>
        <translation>Office 2003</translation>
    </message>
    <message>
        <source>원도우비스타</source>
        <translation>Windows Vista</translation>
    </message>
    <message>
        <source>사용자정의색</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>   없음       </source>
        <translation>   None       </translation>
    </message>
    <message>
        <source>화면크기 최대화</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>종료시 확인</source>
        <translation>Confirm on exit</translation>
    </message>
    <message>
        <source>DB-Link 보기</source>
        <translation>Show DB-Links</translation>
    </message>
    <message>
        <source>Main 화면</source>
        <translation>Main Window</translation>
    </message>
    <message>
        <source>시작시 화면크기 최대화</source>
        <translation>Maximize at start</translation>
    </message>
    <message>
        <source>신규세션 자동열기</source>
        <translation>Open a new session automatically</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>마우스휠 수크롤</source>
        <translation>Mouse wheel scroll</translation>
    </message>
    <message>
        <source>행</source>
        <translation>lines</translation>
    </message>
    <message>
        <source>Child 화면(기능 화면)</source>
        <translation>Child Windows (Tool Windows)</translation>
    </message>
    <message>
        <source>AutoCommit</source>
        <translation>AutoCommit</translation>
    </message>
    <message>
        <source>No AutoCommit</source>
        <translation>No AutoCommit</translation>
    </message>
    <message>
        <source>연결시 트랜젝션 모드</source>
        <translation>Transaction mode on connect</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No AutoCommit / 종료시</source>
        <translation>No AutoCommit / on exit</translation>
    </message>
    <message>
        <source>트랜젝션</source>
        <translation>Transaction</translation>
    </message>
    <message>
        <source>수정모드</source>
        <translation>Edit mode</translation>
    </message>
    <message>
        <source>연동 (스크롤할 때 선택한 테이블 따라가기)</source>
        <translation>Linked (follow the selected table when scrolling)</translation>
    </message>
    <message>
        <source>Primary Key 순으로 정렬</source>
        <translation>Sort by primary key</translation>
    </message>
    <message>
        <source>칼럼설명 보기</source>
        <translation>Show column comments</translation>
    </message>
    <message>
        <source>숫자콤마</source>
        <translation>Thousands separators</translation>
    </message>
    <message>
        <source>건수조회</source>
        <translation>Count rows</translation>
    </message>
    <message>
        <source>툴버튼위치</source>
        <translation>Tool Button Position</translation>
    </message>
    <message>
        <source>좌</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>상</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>우</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>하</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>설  정</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>편집기 폰트</source>
        <translation>Editor font</translation>
    </message>
    <message>
        <source>편집기 높이</source>
        <translation>Editor height</translation>
    </message>
    <message>
        <source>바탕색</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>SQL 폴더</source>
        <translation>SQL folder</translation>
    </message>
    <message>
        <source> SQL 폴더 선택</source>
        <translation> Choose the SQL Folder</translation>
    </message>
    <message>
        <source>종료시 저장 확인</source>
        <translation>Confirm saving on exit</translation>
    </message>
    <message>
        <source>탭 방식</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>SQL 편집기</source>
        <translation>SQL Editor</translation>
    </message>
    <message>
        <source>Syntax Highlighting</source>
        <translation>Syntax Highlighting</translation>
    </message>
    <message>
        <source>예약어</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>글자색</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>주석</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>원본문자</source>
        <translation>Abbreviation</translation>
    </message>
    <message>
        <source>변경문자</source>
        <translation>Replacement</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>편집</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>사용방법 : "원본문자"를 입력하고 Spacebar를 치면 "변경문자"로 자동으로 바뀐다.</source>
        <translation>Usage: type an "Abbreviation" and press the Spacebar; it is replaced by its "Replacement".</translation>
    </message>
    <message>
        <source>SQL문 자동완성 (코드 등록)</source>
        <translation>SQL Auto-Completion (Codes)</translation>
    </message>
    <message>
        <source>칼럼 주석 생성</source>
        <translation>Generate column comments</translation>
    </message>
    <message>
        <source>칼럼 한 줄씩 정렬</source>
        <translation>One column per line</translation>
    </message>
    <message>
        <source>수정 모드로 실행</source>
        <translation>Run in edit mode</translation>
    </message>
    <message>
        <source>실행중 화면 보기</source>
        <translation>Show the running window</translation>
    </message>
    <message>
        <source>Plan User</source>
        <translation>Plan User</translation>
    </message>
    <message>
        <source>Plan Table</source>
        <translation>Plan Table</translation>
    </message>
    <message>
        <source>자동완성 지연시간</source>
        <translation>Completion delay</translation>
    </message>
    <message>
        <source>테이블 자동완성에 시노님 포함</source>
        <translation>Include synonyms in table completion</translation>
    </message>
    <message>
        <source>프로그램 코드 변환</source>
        <translation>Program Code Conversion</translation>
    </message>
    <message>
        <source>SQL 생성 / 실행</source>
        <translation>SQL Generation / Run</translation>
    </message>
    <message>
        <source>자동 새로고침 간격 (초)</source>
        <translation>Auto refresh interval (s)</translation>
    </message>
    <message>
        <source>트랜잭션 경과 1 (초)</source>
        <translation>Transaction age 1 (s)</translation>
    </message>
    <message>
        <source>트랜잭션 경과 2 (초)</source>
        <translation>Transaction age 2 (s)</translation>
    </message>
    <message>
        <source>트랜잭션 경과 3 (초)</source>
        <translation>Transaction age 3 (s)</translation>
    </message>
    <message>
        <source>트랜잭션 경과 4 (배)</source>
        <translation>Transaction age 4 (times)</translation>
    </message>
    <message>
        <source>Lock 로그 자동 저장</source>
        <translation>Save the lock log automatically</translation>
    </message>
    <message>
        <source>시트당 행 수 (최대 60000)</source>
        <translation>Rows per sheet (at most 60000)</translation>
    </message>
    <message>
        <source>완료 후 창 닫기</source>
        <translation>Close the window when done</translation>
    </message>
    <message>
        <source>Excel 다운로드</source>
        <translation>Excel Download</translation>
    </message>
    <message>
        <source>기본색</source>
        <translation>Default colour</translation>
    </message>
    <message>
        <source>데이터그리드의 칼럼 최대 길이</source>
        <translation>Maximum column width of the data grid</translation>
    </message>
    <message>
        <source>칼럼길이 자동맞춤</source>
        <translation>Fit column widths automatically</translation>
    </message>
    <message>
        <source>그리드</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>코드 목록을 저장하지 못했습니다: %1</source>
        <translation>The code list could not be saved: %1</translation>
    </message>
    <message>
        <source>설정 파일을 저장하지 못했습니다.
%1</source>
        <translation>The settings file could not be saved.
%1</translation>
    </message>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
</context>
<context>
    <name>quarn::SpecialCharDialog</name>
    <message>
        <source>특수 문자 선택</source>
        <translation>Choose a Special Character</translation>
    </message>
    <message>
        <source>원하는 문자 페이지를 선택 하세요</source>
        <translation>Choose a character page</translation>
    </message>
    <message>
        <source>마우스로 더블클릭 하거나,   화살표로 선택하고 Enter를 치거나,   선택(S)을 클릭 하세요</source>
        <translation>Double-click a character, or choose one with the arrow keys and press Enter, or click Select(S)</translation>
    </message>
    <message>
        <source>ASCII문자</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <source>선문자 입력</source>
        <translation>Line Characters</translation>
    </message>
    <message>
        <source>선택후확인</source>
        <translation>Confirm after choosing</translation>
    </message>
    <message>
        <source>선택(&amp;S)</source>
        <translation>Select(&amp;S)</translation>
    </message>
    <message>
        <source>확인(&amp;C)</source>
        <translation>OK(&amp;C)</translation>
    </message>
    <message>
        <source>선택한 문자를 입력 합니다.</source>
        <translation>Inserts the chosen characters.</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>선택한 문자를 취소 합니다.</source>
        <translation>Discards the chosen characters.</translation>
    </message>
</context>
<context>
    <name>quarn::SqlBuilderPage</name>
    <message>
        <source>테이블소유자</source>
        <translation>Table Owner</translation>
    </message>
    <message>
        <source>형식 : Username.Tablename</source>
        <translation>Format: Username.Tablename</translation>
    </message>
    <message>
        <source>테이블찾기</source>
        <translation>Find Table</translation>
    </message>
    <message>
        <source>테이블명 일부만 입력하고 [Enter]를 누르세요</source>
        <translation>Type part of a table name and press [Enter]</translation>
    </message>
    <message>
        <source>칼럼설명추가</source>
        <translation>Add Column Comments</translation>
    </message>
    <message>
        <source>칼람 설명을 SQL문에 추가</source>
        <translation>Add the column comments to the SQL statement</translation>
    </message>
    <message>
        <source>칼럼세로나열</source>
        <translation>One Column per Line</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>테이블명</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>테이블설명</source>
        <translation>Table Comment</translation>
    </message>
    <message>
        <source>마우스 클릭은 테이블 칼람열기, 더블클릭은 테이블명 추가</source>
        <translation>Click to show the columns of a table, double-click to add the table name</translation>
    </message>
    <message>
        <source>테이블</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>동의어</source>
        <translation>Synonyms</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>길이</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>키</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>  칼 럼 설 명 </source>
        <translation>  Column Comment </translation>
    </message>
    <message>
        <source>마우스 더블클릭은 칼람명 추가</source>
        <translation>Double-click to add the column name</translation>
    </message>
    <message>
        <source>칼럼</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>데이터</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>모든칼럼</source>
        <translation>All Columns</translation>
    </message>
    <message>
        <source>모든 칼람 Query문에 추가</source>
        <translation>Add all columns to the query</translation>
    </message>
    <message>
        <source>선택칼럼</source>
        <translation>Selected Columns</translation>
    </message>
    <message>
        <source>선택(Ctrl+클릭)된 칼람 Query문에 추가</source>
        <translation>Add the selected (Ctrl+click) columns to the query</translation>
    </message>
    <message>
        <source>편집 취소</source>
        <translation>Undo edit</translation>
    </message>
    <message>
        <source>함수</source>
        <translation>Functions</translation>
    </message>
    <message>
        <source>연산자</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>예약어</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>동의어명</source>
        <translation>Synonym Name</translation>
    </message>
    <message>
        <source> 붙이기</source>
        <translation> Append</translation>
    </message>
    <message>
        <source> 바꾸기</source>
        <translation> Replace</translation>
    </message>
    <message>
        <source> 새창으로</source>
        <translation> New Tab</translation>
    </message>
    <message>
        <source>Primary Key가 있을시만 수정 가능</source>
        <translation>Editable only if there is a primary key</translation>
    </message>
    <message>
        <source>수정 가능</source>
        <translation>Editable</translation>
    </message>
    <message>
        <source>개발용으로 활용</source>
        <translation>For development use</translation>
    </message>
    <message>
        <source> 테이블 목록 새로고침</source>
        <translation> Refresh Table List</translation>
    </message>
</context>
<context>
    <name>quarn::SqlEditor</name>
    <message>
        <source>편집탭 추가</source>
        <translation>New Tab</translation>
    </message>
    <message>
        <source>편집탭 삭제</source>
        <translation>Close Tab</translation>
    </message>
    <message>
        <source>선택영역삭제 </source>
        <translation>Delete Selection </translation>
    </message>
    <message>
        <source>한줄삭제 </source>
        <translation>Delete Line </translation>
    </message>
    <message>
        <source>선택영역 모드</source>
        <translation>Selection Mode</translation>
    </message>
    <message>
        <source>라인북마크</source>
        <translation>Line Bookmarks</translation>
    </message>
    <message>
        <source>라인북마크 가기(Goto)</source>
        <translation>Go to Line Bookmark</translation>
    </message>
    <message>
        <source>번</source>
        <translation> </translation>
    </message>
    <message>
        <source>뒤 [Backword]</source>
        <translation>Back [Backward]</translation>
    </message>
    <message>
        <source>앞 [Forword]</source>
        <translation>Forward [Forward]</translation>
    </message>
    <message>
        <source>SQL문 WordWrap  </source>
        <translation>SQL WordWrap  </translation>
    </message>
    <message>
        <source>테이블 자동완성 (Shift+Space)</source>
        <translation>Table Completion (Shift+Space)</translation>
    </message>
    <message>
        <source>칼   럼 자동완성 (Ctrl+Space)</source>
        <translation>Column Completion (Ctrl+Space)</translation>
    </message>
    <message>
        <source>예약어 자동완성 (Shift+Ctrl+Space)</source>
        <translation>Keyword Completion (Shift+Ctrl+Space)</translation>
    </message>
    <message>
        <source>코   드 자동완성 (Ctrl+B)</source>
        <translation>Code Completion (Ctrl+B)</translation>
    </message>
    <message>
        <source>현재 SQL문 지우기</source>
        <translation>Clear Current SQL</translation>
    </message>
    <message>
        <source>현재 SQL문으로 새 SQL창 열기</source>
        <translation>Open Current SQL in a New SQL Window</translation>
    </message>
    <message>
        <source>보통선택</source>
        <translation>Normal Selection</translation>
    </message>
    <message>
        <source>라인영역선택</source>
        <translation>Line Selection</translation>
    </message>
    <message>
        <source>칼럼영역선택</source>
        <translation>Column Selection</translation>
    </message>
</context>
<context>
    <name>quarn::SqlFilePage</name>
    <message>
        <source>SQL화일을 드래그 앤 드롭하여 열기</source>
        <translation>Drag and drop an SQL file to open it</translation>
    </message>
    <message>
        <source>큰아이콘</source>
        <translation>Large Icons</translation>
    </message>
    <message>
        <source>아이콘</source>
        <translation>Icons</translation>
    </message>
    <message>
        <source>간단히</source>
        <translation>List</translation>
    </message>
    <message>
        <source>자세히</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>quarn::SqlHelpWindow</name>
    <message>
        <source>도움말 열기</source>
        <translation>Open help</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>도움말 저장</source>
        <translation>Save help</translation>
    </message>
    <message>
        <source>색상</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>SQL 도움말 출력</source>
        <translation>Print the SQL help</translation>
    </message>
    <message>
        <source>보기</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>폰트</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>쪽설정</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>출력 쪽설정</source>
        <translation>Print page setup</translation>
    </message>
    <message>
        <source>출력 쪽 설정</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source> 찾기 </source>
        <translation> Find </translation>
    </message>
    <message>
        <source>요약설명</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>S Q L 문</source>
        <translation>SQL Statement</translation>
    </message>
    <message>
        <source>SQL 도움말 파일이 없습니다: %1</source>
        <translation>The SQL help file does not exist: %1</translation>
    </message>
    <message>
        <source>SQL 도움말: %1개 항목</source>
        <translation>SQL help: %1 topics</translation>
    </message>
    <message>
        <source>SQL 도움말</source>
        <translation>SQL Help</translation>
    </message>
    <message>
        <source>구역설정</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>구역 설정을 먼저 하세요</source>
        <translation>Select some text first.</translation>
    </message>
</context>
<context>
    <name>quarn::SqlHistoryDialog</name>
    <message>
        <source>SQL 문장 실행이력 불러오기 (Ctrl+R)</source>
        <translation>SQL History (Ctrl+R)</translation>
    </message>
    <message>
        <source>선택</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>선택된 SQL문을 SQL Script로 가져오기</source>
        <translation>Load the selected SQL statement into the SQL Script</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>선택된 SQL문을 SQL Script로 추가하기</source>
        <translation>Add the selected SQL statement to the SQL Script</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>quarn::SqlHistoryView</name>
    <message>
        <source>연결 서버별 필터링</source>
        <translation>Filter by connected server</translation>
    </message>
    <message>
        <source>SQL문 검색</source>
        <translation>Search SQL</translation>
    </message>
    <message>
        <source>전체 기간</source>
        <translation>All time</translation>
    </message>
    <message>
        <source>오늘</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>최근 7일</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>최근 30일</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>선택된 SQL문 삭제</source>
        <translation>Delete the selected SQL statement</translation>
    </message>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>클립보드로 복사</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>선택된 SQL문을 Script창으로 바꾸기</source>
        <translation>Replace the Script window text with the selected SQL statement</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>선택된 SQL문 추가하기</source>
        <translation>Add the selected SQL statement</translation>
    </message>
    <message>
        <source>SQL문 WordWrap</source>
        <translation>SQL WordWrap</translation>
    </message>
    <message>
        <source>이전 SQL문</source>
        <translation>Previous SQL</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>연결 서버</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>사용일자</source>
        <translation>Last Used</translation>
    </message>
    <message>
        <source>현재 SQL문 삭제</source>
        <translation>Delete Current SQL</translation>
    </message>
    <message>
        <source>   현재 SQL문을 삭제하겠습니까 ?   </source>
        <translation>   Delete the current SQL statement?   </translation>
    </message>
</context>
<context>
    <name>quarn::SqlPlusWindow</name>
    <message>
        <source>Oracle SQL*Plus 1</source>
        <translation>Oracle SQL*Plus 1</translation>
    </message>
    <message>
        <source>SQL*Plus 열기</source>
        <translation>Open SQL*Plus</translation>
    </message>
    <message>
        <source>SQL*Plus 닫기</source>
        <translation>Close SQL*Plus</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>SQL*PLUS Error</source>
        <translation>SQL*PLUS Error</translation>
    </message>
    <message>
        <source>SQL*Plus 탭은 %1개까지 열 수 있습니다. 열린 탭을 모두 닫으면 다시 1번부터 엽니다.</source>
        <translation>At most %1 SQL*Plus tabs can be open. When all open tabs are closed, numbering starts again at 1.</translation>
    </message>
    <message>
        <source>SQL*Plus %1</source>
        <translation>SQL*Plus %1</translation>
    </message>
    <message>
        <source>SQL*PLUS

프로그램이 인스톨 되지 않았습니다</source>
        <translation>SQL*PLUS

is not installed</translation>
    </message>
</context>
<context>
    <name>quarn::SqlWindow</name>
    <message>
        <source>-- F5: 커서가 있는 문장을 실행합니다 (F7: 모든 문장)</source>
        <translation>-- F5 runs the statement at the caret (F7: all statements)</translation>
    </message>
    <message>
        <source>커서 있는 문장 실행 (F5)</source>
        <translation>Run Statement at Cursor (F5)</translation>
    </message>
    <message>
        <source>선택된 문장 실행 (F6)</source>
        <translation>Run Selected Statement (F6)</translation>
    </message>
    <message>
        <source>모든 문장 실행 (F7)</source>
        <translation>Run All Statements (F7)</translation>
    </message>
    <message>
        <source>PL/SQL 컴파일 or 실행(F8)|선택된 문장이나 전체 PL/SQL 컴파일 or 실행</source>
        <translation>Compile or Run PL/SQL (F8)|Compile or run the selected text or the whole PL/SQL</translation>
    </message>
    <message>
        <source>PLAN 실행 (F9)|커서가 있는 문장이나 선택된 문장의 PLAN 실행</source>
        <translation>Explain Plan (F9)|Explain the plan of the statement at the cursor or the selected statement</translation>
    </message>
    <message>
        <source>열기</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>SQL파일 저장 (Ctrl+S)</source>
        <translation>Save SQL File (Ctrl+S)</translation>
    </message>
    <message>
        <source>다른이름으로 저장</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>편집탭 추가</source>
        <translation>New Tab</translation>
    </message>
    <message>
        <source>새 SQL창 열기</source>
        <translation>New SQL Tab</translation>
    </message>
    <message>
        <source>편집탭 삭제</source>
        <translation>Close Tab</translation>
    </message>
    <message>
        <source>현재 SQL창 닫기</source>
        <translation>Close Current SQL Tab</translation>
    </message>
    <message>
        <source>파라메터값입력</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>파라메터값입력 (Ctrl+P)</source>
        <translation>Parameter Values (Ctrl+P)</translation>
    </message>
    <message>
        <source> 실행취소</source>
        <translation> Cancel Run</translation>
    </message>
    <message>
        <source>실행 소요 시간(시:분:초.1/100)</source>
        <translation>Run time (h:min:s.1/100)</translation>
    </message>
    <message>
        <source>SQL문 Enter값 적용</source>
        <translation>Keep line breaks in SQL</translation>
    </message>
    <message>
        <source>수정</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>조회</source>
        <translation>Read Only</translation>
    </message>
    <message>
        <source>수정 모드</source>
        <translation>Edit Mode</translation>
    </message>
    <message>
        <source>조회 모드</source>
        <translation>Read-Only Mode</translation>
    </message>
    <message>
        <source>CachedUpdate 모드에서 수정후 데이타베이스로 저장(단순 SELECT만 저장 할 수 있음)</source>
        <translation>Save the edits made in cached update mode to the database (only simple SELECTs can be saved)</translation>
    </message>
    <message>
        <source>건수</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>건수조회이면 총 레코드 건수, 아니면 Fetched건수</source>
        <translation>Total record count when counting rows is on, otherwise the fetched count</translation>
    </message>
    <message>
        <source>(건)</source>
        <translation>(rows)</translation>
    </message>
    <message>
        <source>콤마</source>
        <translation>Comma</translation>
    </message>
    <message>
        <source>숫자 칼럼 콤마</source>
        <translation>Thousands separators in number columns</translation>
    </message>
    <message>
        <source>틀고정</source>
        <translation>Freeze</translation>
    </message>
    <message>
        <source>현 칼럼에서 틀고정</source>
        <translation>Freeze columns up to the current column</translation>
    </message>
    <message>
        <source>길이</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>칼럼길이 자동맞춤</source>
        <translation>Fit column widths automatically</translation>
    </message>
    <message>
        <source>데이터 모두 가져오기</source>
        <translation>Fetch All Data</translation>
    </message>
    <message>
        <source> 백그라운드로 데이터 모두 가져오기</source>
        <translation> Fetch All Data in the Background</translation>
    </message>
    <message>
        <source>SQL 저장</source>
        <translation>Save SQL</translation>
    </message>
    <message>
        <source>SQL문을 저장 하겠습니까 ? </source>
        <translation>Save the SQL? </translation>
    </message>
    <message>
        <source>SQL문을 저장 하겠습니까 ? <byte value="xd" /><byte value="xd" />(Yes : 저장 선택, No : 모두 취소)</source>
        <translation>Save the SQL? <byte value="xd" /><byte value="xd" />(Yes: choose what to save, No: discard all)</translation>
    </message>
    <message>
        <source>SQL 파일 Error</source>
        <translation>SQL File Error</translation>
    </message>
    <message>
        <source>파일이 없습니다.  </source>
        <translation>The file does not exist.  </translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다.  </source>
        <translation>The file cannot be read.  </translation>
    </message>
    <message>
        <source>SQL파일 읽기</source>
        <translation>Open SQL File</translation>
    </message>
    <message>
        <source>파일 열기(새 탭에...)</source>
        <translation>Open File (in a New Tab...)</translation>
    </message>
    <message>
        <source>파일 열기(현재 탭에 바꾸기...)</source>
        <translation>Open File (Replace Current Tab...)</translation>
    </message>
    <message>
        <source>파일 열기(현재 탭에 붙이기...)</source>
        <translation>Open File (Append to Current Tab...)</translation>
    </message>
    <message>
        <source>파일 열기(최후 작성 화일...)</source>
        <translation>Open File (Recent Files...)</translation>
    </message>
    <message>
        <source>다른 SQL파일로 저장</source>
        <translation>Save as Another SQL File</translation>
    </message>
    <message>
        <source>인코딩</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다.  </source>
        <translation>The file cannot be saved.  </translation>
    </message>
    <message>
        <source>테이블 복사</source>
        <translation>Copy Table</translation>
    </message>
    <message>
        <source>새 테이블 이름</source>
        <translation>New table name</translation>
    </message>
    <message>
        <source>새창</source>
        <translation>New Window</translation>
    </message>
    <message>
        <source>데이터를 새창으로 열기</source>
        <translation>Open the data in a new window</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>줄 이동</source>
        <translation>Go to Line</translation>
    </message>
    <message>
        <source>줄 번호</source>
        <translation>Line number</translation>
    </message>
    <message>
        <source>SQL문 출력</source>
        <translation>Print SQL</translation>
    </message>
    <message>
        <source>SQL 결과 출력</source>
        <translation>Print SQL Result</translation>
    </message>
    <message>
        <source>작업오류</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>출력할 자료가 없습니다.</source>
        <translation>There is nothing to print.</translation>
    </message>
    <message>
        <source>질의결과 서식출력</source>
        <translation>Formatted Query Result</translation>
    </message>
    <message>
        <source>SQL실행 에라</source>
        <translation>SQL Execution Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>선택 에라</source>
        <translation>Selection Error</translation>
    </message>
    <message>
        <source>선택한 오브젝트가 없습니다.</source>
        <translation>No object is selected.</translation>
    </message>
    <message>
        <source>닫  기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>파일이 이미 있습니다. 바꾸시겠습니까?</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
    <message>
        <source>출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>서식 출력</source>
        <translation>Formatted Output</translation>
    </message>
    <message>
        <source>모두 클립보드로 복사</source>
        <translation>Copy All to Clipboard</translation>
    </message>
    <message>
        <source> 스크립트 모두 삭제</source>
        <translation> Clear Script Output</translation>
    </message>
    <message>
        <source>파일로 저장</source>
        <translation>Save to File</translation>
    </message>
    <message>
        <source>화일로 저장</source>
        <translation>Save to File</translation>
    </message>
    <message>
        <source>Enter Key 우로이동</source>
        <translation>Enter Key Moves Right</translation>
    </message>
    <message>
        <source>Enter Key 아래로이동</source>
        <translation>Enter Key Moves Down</translation>
    </message>
    <message>
        <source>정렬 </source>
        <translation>Sort </translation>
    </message>
    <message>
        <source>필터</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>찾기</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Automatic Workload Repository(AWR) SQL Report|AWR SQL 리포트 보기 (Oracle 10g R2이상과  GRANT SELECT_CATALOG_ROLE TO User; GRANT EXECUTE ON SYS.DBMS_WORKLOAD_REPOSITORY TO User;)</source>
        <translation>Automatic Workload Repository(AWR) SQL Report|Show the AWR SQL report (Oracle 10g R2 or later, and GRANT SELECT_CATALOG_ROLE TO User; GRANT EXECUTE ON SYS.DBMS_WORKLOAD_REPOSITORY TO User;)</translation>
    </message>
    <message>
        <source>Oracle 10g 이상에서 사용 가능합니다.</source>
        <translation>Available on Oracle 10g or later.</translation>
    </message>
    <message>
        <source>AWR SQL 리포트</source>
        <translation>AWR SQL Report</translation>
    </message>
    <message>
        <source>SELECT문이 아닙니다.
리포트를 만들려면 이 문장을 실행해야 하며 데이터가 바뀔 수 있습니다.
실행하겠습니까?</source>
        <translation>This is not a SELECT statement.
To build the report the statement must run, and it may change data.
Run it?</translation>
    </message>
    <message>
        <source>     Oracle 10g R2이상이어야 하고

     SYS 유저로 아래 세가지 권한을 부여받으세요!</source>
        <translation>     Oracle 10g R2 or later is required,

     and have SYS grant the three privileges below!</translation>
    </message>
</context>
<context>
    <name>quarn::TableCopyDialog</name>
    <message>
        <source>테이블 복사(데이터 포함)</source>
        <translation>Copy Table (with Data)</translation>
    </message>
    <message>
        <source>테이블 복사(데이터 제외)</source>
        <translation>Copy Table (without Data)</translation>
    </message>
    <message>
        <source>PK 포함</source>
        <translation>Include PK</translation>
    </message>
    <message>
        <source>원본 테이블</source>
        <translation>Source table</translation>
    </message>
    <message>
        <source>소유자</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>복사 테이블</source>
        <translation>New table</translation>
    </message>
    <message>
        <source>예) Tablename</source>
        <translation>e.g. Tablename</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quarn::TableDataGrid</name>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>%1 건</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>데이터 다시 읽기</source>
        <translation>Reload Data</translation>
    </message>
    <message>
        <source>데이터 다시 읽기(Where 조건)</source>
        <translation>Reload Data (Where Condition)</translation>
    </message>
    <message>
        <source>데이터 한 레코드 보기</source>
        <translation>Single Record View</translation>
    </message>
    <message>
        <source>칼럼 선택</source>
        <translation>Select Columns</translation>
    </message>
    <message>
        <source>데이터 레코드 추가</source>
        <translation>Add Record</translation>
    </message>
    <message>
        <source>데이터 레코드 복사 삽입</source>
        <translation>Insert Copy of Record</translation>
    </message>
    <message>
        <source>데이터 레코드 수정취소</source>
        <translation>Cancel Record Changes</translation>
    </message>
    <message>
        <source>레코드 모두선택</source>
        <translation>Select All Records</translation>
    </message>
    <message>
        <source>선택레코드 잘라내기</source>
        <translation>Cut Selected Records</translation>
    </message>
    <message>
        <source>선택레코드 복사</source>
        <translation>Copy Selected Records</translation>
    </message>
    <message>
        <source>선택레코드 복사( 헤드포함)</source>
        <translation>Copy Selected Records (with Headers)</translation>
    </message>
    <message>
        <source>클립보드에서 붙여넣기</source>
        <translation>Paste from Clipboard</translation>
    </message>
    <message>
        <source>선택레코드 삭제</source>
        <translation>Delete Selected Records</translation>
    </message>
    <message>
        <source>삭제 레코드 보기</source>
        <translation>Show Deleted Records</translation>
    </message>
    <message>
        <source>일자/시간입력</source>
        <translation>Enter Date/Time</translation>
    </message>
    <message>
        <source>메모/이미지입력</source>
        <translation>Enter Text/Image</translation>
    </message>
    <message>
        <source>데이터 모두 가져오기</source>
        <translation>Fetch All Data</translation>
    </message>
    <message>
        <source>데이터 모두 가져오기 취소</source>
        <translation>Cancel Fetch All</translation>
    </message>
    <message>
        <source>데이터 Grid 화면 폰트</source>
        <translation>Data Grid Font</translation>
    </message>
    <message>
        <source>데이터 다중 정렬</source>
        <translation>Multi-Column Sort</translation>
    </message>
    <message>
        <source>데이터 필터(한 칼럼)</source>
        <translation>Filter Data (One Column)</translation>
    </message>
    <message>
        <source>데이터 찾기</source>
        <translation>Find Data</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>CachedUpdate 모드에서 수정후 데이타베이스로 저장</source>
        <translation>Save changes to the database (cached update mode)</translation>
    </message>
    <message>
        <source>콤마</source>
        <translation>Comma</translation>
    </message>
    <message>
        <source>틀고정</source>
        <translation>Freeze</translation>
    </message>
    <message>
        <source>길이</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>화면 파일로 저장(xls,mdb,doc...)</source>
        <translation>Save to File (xls, mdb, doc...)</translation>
    </message>
    <message>
        <source>파일 읽기(xls,mdb)</source>
        <translation>Load File (xls, mdb)</translation>
    </message>
    <message>
        <source>프린트로 출력</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>저장하지 않은 수정 데이터가 있습니다. 버리고 다시 읽겠습니까 ?</source>
        <translation>There are unsaved changes. Discard them and reload?</translation>
    </message>
    <message>
        <source>테이블 테이터를 저장 하겠습니까 ?</source>
        <translation>Save the table data?</translation>
    </message>
    <message>
        <source>저장중...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>날자/시간 입력</source>
        <translation>Enter Date/Time</translation>
    </message>
    <message>
        <source>%1 값을 날짜로 읽을 수 없습니다: %2</source>
        <translation>The %1 value cannot be read as a date: %2</translation>
    </message>
    <message>
        <source>데이터 입력</source>
        <translation>Data Entry</translation>
    </message>
    <message>
        <source>설명</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>칼럼 설명을 타이틀로 보기</source>
        <translation>Show Column Comments as Titles</translation>
    </message>
    <message>
        <source>건수 Check : 총 레코드 건수,  UnCheck : Fetched 건수</source>
        <translation>Checked: total record count,  Unchecked: fetched row count</translation>
    </message>
    <message>
        <source>건수</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Enter Key 우로이동</source>
        <translation>Enter Key Moves Right</translation>
    </message>
    <message>
        <source>Enter Key 아래로이동</source>
        <translation>Enter Key Moves Down</translation>
    </message>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
    <message>
        <source>수정한 %1개의 레코드를 데이터베이스로 저장하겠습니까 ?</source>
        <translation>Save the %1 changed records to the database?</translation>
    </message>
</context>
<context>
    <name>quarn::TableManager</name>
    <message>
        <source>건</source>
        <translation>rows</translation>
    </message>
    <message>
        <source> (취소됨)</source>
        <translation> (cancelled)</translation>
    </message>
    <message>
        <source>테이블 목록를 다시 읽음(F5)</source>
        <translation>Reload the table list (F5)</translation>
    </message>
    <message>
        <source>테이블복사</source>
        <translation>Copy Table</translation>
    </message>
    <message>
        <source> 테이블 복사(데이터 제외)</source>
        <translation> Copy table (without data)</translation>
    </message>
    <message>
        <source> 테이블 복사(데이터 포함)</source>
        <translation> Copy table (with data)</translation>
    </message>
    <message>
        <source>삭 제</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source> 테이블 삭제(선택된 테이블)</source>
        <translation> Drop the selected tables</translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source> 테이블 이름 바꾸기</source>
        <translation> Rename table</translation>
    </message>
    <message>
        <source>데이터복사 </source>
        <translation>Copy Data </translation>
    </message>
    <message>
        <source> 데이터 복사</source>
        <translation> Copy data</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source> 데이터 붙여넣기</source>
        <translation> Paste data</translation>
    </message>
    <message>
        <source>지우기</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source> 데이터 모두 삭제(선택된 테이블)</source>
        <translation> Truncate the selected tables</translation>
    </message>
    <message>
        <source> 테이블 설명 입력 및 수정</source>
        <translation> Edit Table Comment</translation>
    </message>
    <message>
        <source> 테이블 생성</source>
        <translation> Create Table</translation>
    </message>
    <message>
        <source> 테이블 모두 선택</source>
        <translation> Select All Tables</translation>
    </message>
    <message>
        <source> 데이터 읽기 PrimaryKey로 정렬</source>
        <translation> Sort Data by Primary Key</translation>
    </message>
    <message>
        <source>테이블 Record Count</source>
        <translation>Count Table Records</translation>
    </message>
    <message>
        <source>테이블 Record Count 취소</source>
        <translation>Cancel Record Count</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>칼럼 추가</source>
        <translation>Add Column</translation>
    </message>
    <message>
        <source>수정</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>칼럼 수정</source>
        <translation>Modify Column</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>칼럼 삭제</source>
        <translation>Drop Column</translation>
    </message>
    <message>
        <source>연동</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>연동 Check : 왼쪽의 해당 테이블을 스크롤하면 오른쪽 내용보기<byte value="xd" />
   UnCheck : 왼쪽의 해당 테이블을 마우스 클릭하면 오른쪽 내용 보기</source>
        <translation>Checked: the right side shows the table you scroll to on the left<byte value="xd" />
   Unchecked: the right side shows the table you click on the left</translation>
    </message>
    <message>
        <source>테이블/뷰</source>
        <translation>Tables/Views</translation>
    </message>
    <message>
        <source> 동의어 </source>
        <translation> Synonyms </translation>
    </message>
    <message>
        <source>휴지통</source>
        <translation>Recycle Bin</translation>
    </message>
    <message>
        <source>테이블명 일부만 입력하고 [Enter]를 누르세요</source>
        <translation>Type part of a table name and press [Enter]</translation>
    </message>
    <message>
        <source>건수 Check : 총 레코드 건수,  UnCheck : Fetched 건수</source>
        <translation>Checked: total record count,  Unchecked: fetched row count</translation>
    </message>
    <message>
        <source> 데이터 제외 테이블 복사(</source>
        <translation> Copy table without data (</translation>
    </message>
    <message>
        <source> 데이터 포함 테이블 복사(</source>
        <translation> Copy table with data (</translation>
    </message>
    <message>
        <source> 테이블 이름 바꾸기(</source>
        <translation> Rename table (</translation>
    </message>
    <message>
        <source> 테이블 데이터 복사(</source>
        <translation> Copy table data (</translation>
    </message>
    <message>
        <source> 데이터 붙여넣기(</source>
        <translation> Paste data (</translation>
    </message>
    <message>
        <source>대상 객체의 소유자로 찾기</source>
        <translation>Find by owner of the referenced object</translation>
    </message>
    <message>
        <source>테이블 삭제</source>
        <translation>Drop table</translation>
    </message>
    <message>
        <source>내 휴지통 비우기</source>
        <translation>Purge My Recycle Bin</translation>
    </message>
    <message>
        <source>테이블 복원</source>
        <translation>Restore Table</translation>
    </message>
    <message>
        <source>정렬(헤드클릭), 칼럼이동(Shift+헤드이동), 다중선택(Ctrl+LMouse, Shift+LMouse, Shift+↑↓, Ctrl+LMouse드래그...)</source>
        <translation>Sort (click a header), move a column (Shift+drag a header), multiple selection (Ctrl+left mouse, Shift+left mouse, Shift+↑↓, Ctrl+left mouse drag...)</translation>
    </message>
    <message>
        <source>저장</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>스크립트를 화일로 저장</source>
        <translation>Save the script to a file</translation>
    </message>
    <message>
        <source>파일에 저장하지 못했습니다: </source>
        <translation>Could not save to the file: </translation>
    </message>
    <message>
        <source>테이블 읽기 에라</source>
        <translation>Table Read Error</translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>        테이블 로딩 중 입니다</source>
        <translation>        Loading tables</translation>
    </message>
    <message>
        <source>의 테이블 목록</source>
        <translation> table list</translation>
    </message>
    <message>
        <source>의 동의어 목록</source>
        <translation> synonym list</translation>
    </message>
    <message>
        <source>의 휴지통 목록</source>
        <translation> recycle bin list</translation>
    </message>
    <message>
        <source> 그랜트</source>
        <translation> grants</translation>
    </message>
    <message>
        <source> 동의어</source>
        <translation> synonyms</translation>
    </message>
    <message>
        <source>조회 에라</source>
        <translation>Query Error</translation>
    </message>
    <message>
        <source>데이터를 가져오고 있습니다.<byte value="xd" />다른 테이블을 읽으려면 [데이터 모두 가져오기]를 취소하세요!</source>
        <translation>Data is still being fetched.<byte value="xd" />Cancel [Fetch All Data] to read another table.</translation>
    </message>
    <message>
        <source>조회중...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source> 데이터</source>
        <translation> data</translation>
    </message>
    <message>
        <source> 칼럼</source>
        <translation> columns</translation>
    </message>
    <message>
        <source> 인덱스 정보</source>
        <translation> indexes</translation>
    </message>
    <message>
        <source> 인덱스 칼럼</source>
        <translation> index columns</translation>
    </message>
    <message>
        <source> 제약조건</source>
        <translation> constraints</translation>
    </message>
    <message>
        <source> 제약조건 칼럼</source>
        <translation> constraint columns</translation>
    </message>
    <message>
        <source> 트리거</source>
        <translation> triggers</translation>
    </message>
    <message>
        <source> 파티션칼럼</source>
        <translation> partition key columns</translation>
    </message>
    <message>
        <source> 파티션정보</source>
        <translation> partitions</translation>
    </message>
    <message>
        <source> Used by</source>
        <translation> Used by</translation>
    </message>
    <message>
        <source> 생성 */ </source>
        <translation> DDL */ </translation>
    </message>
    <message>
        <source>계산중...</source>
        <translation>Calculating...</translation>
    </message>
    <message>
        <source>를 삭제 하시겠습니까 ?</source>
        <translation>Drop these tables?</translation>
    </message>
    <message>
        <source>테이블 TRUNCATE ERROR </source>
        <translation>Table TRUNCATE Error </translation>
    </message>
    <message>
        <source>테이블만 모두 삭제 할 수 있습니다</source>
        <translation>Only tables can be truncated</translation>
    </message>
    <message>
        <source>의 데이터를 모두 삭제 하시겠습니까 ?</source>
        <translation>Delete all data of these tables?</translation>
    </message>
    <message>
        <source>테이블 TRUNCATE </source>
        <translation>TRUNCATE Table </translation>
    </message>
    <message>
        <source>테이블 이름 바꾸기</source>
        <translation>Rename Table</translation>
    </message>
    <message>
        <source>필드를 삭제 하시겠습니까 ?</source>
        <translation> - drop this column?</translation>
    </message>
    <message>
        <source>휴지통에서 완전히 삭제합니다. 복원할 수 없습니다.</source>
        <translation>This purges it from the recycle bin. It cannot be restored.</translation>
    </message>
    <message>
        <source> 사용자의 휴지통을 모두 비웁니다.</source>
        <translation>: the whole recycle bin of this user will be purged.</translation>
    </message>
    <message>
        <source>총 %1건</source>
        <translation>Total %1 rows</translation>
    </message>
    <message>
        <source> 데이터 Export</source>
        <translation> Data Export</translation>
    </message>
    <message>
        <source> 데이터 익스포트(XLS,MDB,DOC...)</source>
        <translation> Export data (XLS, MDB, DOC...)</translation>
    </message>
    <message>
        <source>명세서</source>
        <translation>Definition</translation>
    </message>
    <message>
        <source>테이블 명세서 출력(세로용지 낱장)|테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 </source>
        <translation>Print table definitions (portrait, one per page)|Choose the tables to print in the table list with [Ctrl]+click or [Shift]+Up/Down </translation>
    </message>
    <message>
        <source> 데이터 중복체크</source>
        <translation> Duplicate data check</translation>
    </message>
    <message>
        <source>데이터 다시 읽기</source>
        <translation>Reload Data</translation>
    </message>
    <message>
        <source>%1.%2: 저장하지 않은 수정 데이터가 있습니다. 버리고 다시 읽겠습니까 ?</source>
        <translation>%1.%2: there are unsaved changes. Discard them and read again?</translation>
    </message>
    <message>
        <source>데이터</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>파일 읽기</source>
        <translation>Read Files</translation>
    </message>
    <message>
        <source>가져오기는 이 데이터베이스의 테이블에만 할 수 있습니다.</source>
        <translation>Import works only into tables of this database.</translation>
    </message>
    <message>
        <source>작업오류</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>출력할 자료가 없습니다.</source>
        <translation>There is nothing to print.</translation>
    </message>
    <message>
        <source>프린트로 출력</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>quarn::TableRenameDialog</name>
    <message>
        <source>테이블 이름 바꾸기</source>
        <translation>Rename Table</translation>
    </message>
    <message>
        <source>현재 이름</source>
        <translation>Current name</translation>
    </message>
    <message>
        <source>새 이름</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>quarn::UserDialog</name>
    <message>
        <source>항목 입력하고 "Show SQL" 탭에서 확인 후 처리</source>
        <translation>Fill in the fields, check them on the "Show SQL" tab, then apply</translation>
    </message>
    <message>
        <source>처  리</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>닫  기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>을 실행하였습니다. </source>
        <translation> executed. </translation>
    </message>
    <message>
        <source>입력한 데이터를 취소 하시겠습니까 ? </source>
        <translation>Discard the entered data? </translation>
    </message>
</context>
<context>
    <name>quarn::WhereConditionDialog</name>
    <message>
        <source>데이터 필터(Where 조건 입력)</source>
        <translation>Filter Data (Where Condition)</translation>
    </message>
    <message>
        <source>테이블 필드</source>
        <translation>Table Fields</translation>
    </message>
    <message>
        <source>SQL 문장</source>
        <translation>SQL statement</translation>
    </message>
    <message>
        <source>연산자</source>
        <translation>Operators</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>quarn::dba::DatabaseInfo</name>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>서버 버젼</source>
        <translation>Server Version</translation>
    </message>
    <message>
        <source>서버 언어</source>
        <translation>Server Language</translation>
    </message>
    <message>
        <source>서버 NLS_LANG</source>
        <translation>Server NLS_LANG</translation>
    </message>
    <message>
        <source>클라이언트 설정</source>
        <translation>Client Settings</translation>
    </message>
    <message>
        <source>가져오기</source>
        <translation>Take from Server</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>서버의 NLS_CHARACTERSET과 같은 문자셋을 고르십시오. 다음 접속부터 적용됩니다.</source>
        <translation>Choose the character set that matches the server's NLS_CHARACTERSET. It takes effect from the next connection.</translation>
    </message>
    <message>
        <source>클라이언트 NLS_LANG 수정</source>
        <translation>Change Client NLS_LANG</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>데이타</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>NLS_LANG</source>
        <translation>NLS_LANG</translation>
    </message>
    <message>
        <source>클라이언트에 쓸 수 없는 NLS_LANG 입니다: %1</source>
        <translation>This NLS_LANG cannot be used by the client: %1</translation>
    </message>
</context>
<context>
    <name>quarn::dba::DbaGrid</name>
    <message>
        <source>읽는 중...</source>
        <translation>Reading...</translation>
    </message>
    <message>
        <source>조회된 자료가 없습니다.</source>
        <translation>No data found.</translation>
    </message>
    <message numerus="yes">
        <source>%n 건</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message>
        <source>읽지 못했습니다: %1</source>
        <translation>Could not read: %1</translation>
    </message>
</context>
<context>
    <name>quarn::dba::SessionRules</name>
    <message>
        <source>%1일 %2</source>
        <translation>%1d %2</translation>
    </message>
</context>
<context>
    <name>quarn::dba::StorageManager</name>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
</context>
<context>
    <name>quarn::monitor::ChartWindow</name>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>닫기(Esc)</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>화면확대 : Ctrl+Mouse Wheel↑</source>
        <translation>Zoom in: Ctrl+Mouse Wheel↑</translation>
    </message>
    <message>
        <source>화면축소 : Ctrl+Mouse Wheel↓</source>
        <translation>Zoom out: Ctrl+Mouse Wheel↓</translation>
    </message>
    <message>
        <source>팝업으로 차트 전체화면, 엑셀파일로 저장, 프린터 출력, 클립보드로 복사를 할수 있습니다.</source>
        <translation>The popup menu shows the chart full screen, saves it to an Excel file, prints it or copies it to the clipboard.</translation>
    </message>
    <message>
        <source>단위 : </source>
        <translation>Unit: </translation>
    </message>
    <message>
        <source>엑셀화일로 저장</source>
        <translation>Save to Excel File</translation>
    </message>
    <message>
        <source>프린터 출력(가로)</source>
        <translation>Print (Landscape)</translation>
    </message>
    <message>
        <source>프린터 출력(세로)</source>
        <translation>Print (Portrait)</translation>
    </message>
    <message>
        <source>클립보드로 복사(Bitmap)</source>
        <translation>Copy to Clipboard (Bitmap)</translation>
    </message>
    <message>
        <source>클립보드로 복사(Metafile)</source>
        <translation>Copy to Clipboard (Metafile)</translation>
    </message>
</context>
<context>
    <name>quarn::monitor::DatabaseMonitor</name>
    <message>
        <source>데이터베이스 모니터링</source>
        <translation>Database Monitoring</translation>
    </message>
    <message>
        <source>인스턴스</source>
        <translation>Instance</translation>
    </message>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>화일저장</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source> 화면 데이타를 화일로 저장| 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기 </source>
        <translation> Save Displayed Data to File| Save the displayed data to a file (XLS, CSV, MDB, DOC, HTM, XML) </translation>
    </message>
    <message>
        <source>히스토리 탭은 워크로드 저장소(DBA_HIST_ 뷰)를 읽습니다. 이 뷰는 서버에서 Diagnostics Pack 라이선스가 있어야 사용할 수 있습니다.</source>
        <translation>The history tabs read the workload repository (DBA_HIST_ views). These views require a Diagnostics Pack license on the server.</translation>
    </message>
</context>
<context>
    <name>quarn::monitor::MonitorPage</name>
    <message>
        <source>실시간 모니터링 (0~60분전)</source>
        <translation>Real-Time Monitoring (0~60 minutes ago)</translation>
    </message>
    <message>
        <source>히스토리 모니터링 (30분~∞이전)</source>
        <translation>History Monitoring (30 minutes~∞ ago)</translation>
    </message>
    <message>
        <source>히스토리 분석</source>
        <translation>History Analysis</translation>
    </message>
    <message>
        <source>  뒤로</source>
        <translation>  Back</translation>
    </message>
    <message>
        <source>선택 차트를 뒤로 이동</source>
        <translation>Move the selected chart back</translation>
    </message>
    <message>
        <source>앞으로</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>선택 차트를 앞으로 이동</source>
        <translation>Move the selected chart forward</translation>
    </message>
    <message>
        <source>데이터창</source>
        <translation>Data Window</translation>
    </message>
    <message>
        <source>새로고침</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>열</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>행</source>
        <translation>lines</translation>
    </message>
    <message>
        <source>기간</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>정보 조회 에라</source>
        <translation>Query Error</translation>
    </message>
    <message>
        <source>Left Mouse : 확대/축소, Middle Mouse : 이동, Right Mouse : 팝업메뉴(전체화면, 엑셀저장, 출력, 클립보드 복사)</source>
        <translation>Left mouse: zoom in/out, Middle mouse: pan, Right mouse: popup menu (full screen, save to Excel, print, copy to clipboard)</translation>
    </message>
    <message>
        <source>팝업으로 차트 전체화면, 엑셀파일로 저장, 프린터 출력, 클립보드로 복사를 할수 있습니다.</source>
        <translation>The popup menu shows the chart full screen, saves it to an Excel file, prints it or copies it to the clipboard.</translation>
    </message>
    <message>
        <source>단위 : </source>
        <translation>Unit: </translation>
    </message>
    <message>
        <source>차트 전체화면</source>
        <translation>Chart Full Screen</translation>
    </message>
    <message>
        <source>차트 프린터 출력(가로)</source>
        <translation>Print Chart (Landscape)</translation>
    </message>
    <message>
        <source>차트 프린터 출력(세로)</source>
        <translation>Print Chart (Portrait)</translation>
    </message>
    <message>
        <source>차트 클립보드로 복사(Bitmap)</source>
        <translation>Copy Chart to Clipboard (Bitmap)</translation>
    </message>
    <message>
        <source>데이터 엑셀화일로 저장</source>
        <translation>Save Data to Excel File</translation>
    </message>
    <message>
        <source>정보 읽기 권한이 없습니다.

DBA에게 "GRANT  SELECT_CATALOG_ROLE  TO  UserName"로

      권한부여를 요구하세요!</source>
        <translation>You have no privilege to read this information.

Ask your DBA to grant it:

      "GRANT  SELECT_CATALOG_ROLE  TO  UserName"</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>모니터링그룹</source>
        <translation>Monitoring Group</translation>
    </message>
    <message>
        <source>간격(초)</source>
        <translation>Interval (s)</translation>
    </message>
    <message>
        <source>갯수</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>모니터링명</source>
        <translation>Metric Name</translation>
    </message>
    <message>
        <source>차트 클립보드로 복사(Metafile)</source>
        <translation>Copy Chart to Clipboard (Metafile)</translation>
    </message>
</context>
<context>
    <name>quarn::security</name>
    <message>
        <source>Password 입력</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>Password가 다름</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>Password에 큰따옴표나 제어 문자를 쓸 수 없습니다</source>
        <translation>A password cannot contain double quotes or control characters</translation>
    </message>
    <message>
        <source>External Name 입력</source>
        <translation>Enter the external name</translation>
    </message>
    <message>
        <source>Quota는 숫자로 입력하세요</source>
        <translation>Enter the quota as a number</translation>
    </message>
    <message>
        <source>User Name 입력</source>
        <translation>Enter the user name</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::AccessTransferDialog</name>
    <message>
        <source> 액세스(MDB) 데이터 Import/Export (Ver 1.0)</source>
        <translation> Access (MDB) Data Import/Export (Ver 1.0)</translation>
    </message>
    <message>
        <source>MS Access Data Import / SQLite Export</source>
        <translation>MS Access Data Import / SQLite Export</translation>
    </message>
    <message>
        <source>읽을 액세스 파일을 선택하세요</source>
        <translation>Select the Access file to read</translation>
    </message>
    <message>
        <source>파일열기 (Password )  </source>
        <translation>Open File (Password)  </translation>
    </message>
    <message>
        <source>Access 화일명</source>
        <translation>Access file name</translation>
    </message>
    <message>
        <source>Export할 SQLite 파일 (없으면 새로 만듭니다)</source>
        <translation>SQLite file to export to (created if it does not exist)</translation>
    </message>
    <message>
        <source>SQLite 파일...</source>
        <translation>SQLite File...</translation>
    </message>
    <message>
        <source>SQLite 화일명</source>
        <translation>SQLite file name</translation>
    </message>
    <message>
        <source>테이블 관리</source>
        <translation>Manage Tables</translation>
    </message>
    <message>
        <source>테이블목록 보기</source>
        <translation>Show Table List</translation>
    </message>
    <message>
        <source>Access 파일 쓰기는 지원하지 않습니다 (읽기 전용, Export는 SQLite 파일로).</source>
        <translation>Writing Access files is not supported (read-only; export goes to an SQLite file).</translation>
    </message>
    <message>
        <source>액세스 테이블 삭제</source>
        <translation>Drop Access Table</translation>
    </message>
    <message>
        <source>액세스 테이블 데이터 삭제</source>
        <translation>Delete Access Table Data</translation>
    </message>
    <message>
        <source>액세스 테이블 이름 바꾸기</source>
        <translation>Rename Access Table</translation>
    </message>
    <message>
        <source>한 테이블 Import ▼ </source>
        <translation>Single Table Import ▼ </translation>
    </message>
    <message>
        <source>한 테이블 Export ▲ (SQLite)</source>
        <translation>Single Table Export ▲ (SQLite)</translation>
    </message>
    <message>
        <source>다중 테이블 Import ▼ </source>
        <translation>Multiple Table Import ▼ </translation>
    </message>
    <message>
        <source>다중 테이블 Export ▲ (SQLite)</source>
        <translation>Multiple Table Export ▲ (SQLite)</translation>
    </message>
    <message>
        <source>있는 테이블에 칼럼 매핑하여 Import</source>
        <translation>Import into an existing table with column mapping</translation>
    </message>
    <message>
        <source>SQLite 파일의 같은 이름 테이블에 추가하여 Export (없으면 생성)</source>
        <translation>Export by appending to the table of the same name in the SQLite file (created if missing)</translation>
    </message>
    <message>
        <source>신규 테이블을 생성하여 Import</source>
        <translation>Import into a new table</translation>
    </message>
    <message>
        <source>SQLite 파일에 신규 테이블을 생성하여 Export</source>
        <translation>Export to a new table in the SQLite file</translation>
    </message>
    <message>
        <source>Access 테이블</source>
        <translation>Access Tables</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>테이블명</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>Oracle 테이블</source>
        <translation>Oracle Tables</translation>
    </message>
    <message>
        <source>테이블설명</source>
        <translation>Table Comment</translation>
    </message>
    <message>
        <source>추가</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>제외</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Access 데이터 (읽기 전용)</source>
        <translation>Access Data (read-only)</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>길이</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>NULL?</source>
        <translation>NULL?</translation>
    </message>
    <message>
        <source>액세스 칼럼 매핑</source>
        <translation>Access Column</translation>
    </message>
    <message>
        <source>연결</source>
        <translation>Mapped By</translation>
    </message>
    <message>
        <source>Access 테이블명</source>
        <translation>Access table name</translation>
    </message>
    <message>
        <source>오라클 테이블명(수정가능)</source>
        <translation>Oracle table name (editable)</translation>
    </message>
    <message>
        <source>Access 테이블에 대해 Import할 오라클 테이블명이 중복되지 않게 수정하여 처리</source>
        <translation>Edit the Oracle table names the Access tables are imported into so that none is used twice</translation>
    </message>
    <message>
        <source>오라클 테이블명</source>
        <translation>Oracle table name</translation>
    </message>
    <message>
        <source>SQLite 테이블명(수정가능)</source>
        <translation>SQLite table name (editable)</translation>
    </message>
    <message>
        <source>오라클 테이블에 대해 Export할 SQLite 테이블명이 중복되지 않게 수정하여 처리</source>
        <translation>Edit the SQLite table names the Oracle tables are exported to so that none is used twice</translation>
    </message>
    <message>
        <source>Access 데이터</source>
        <translation>Access Data</translation>
    </message>
    <message>
        <source>Oracle 데이터</source>
        <translation>Oracle Data</translation>
    </message>
    <message>
        <source>칼럼정보</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>선택한 Access 테이블</source>
        <translation>Selected Access Tables</translation>
    </message>
    <message>
        <source>선택한 Oracle 테이블</source>
        <translation>Selected Oracle Tables</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>읽기 취소</source>
        <translation>Cancel Read</translation>
    </message>
    <message>
        <source>처리시작</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Import/Export 처리 시작</source>
        <translation>Start the import/export</translation>
    </message>
    <message>
        <source>읽은 데이터 취소</source>
        <translation>Discard the data read</translation>
    </message>
    <message>
        <source>DB에 저장</source>
        <translation>Save to DB</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>작업을 종료하고 창을 닫음</source>
        <translation>End the work and close the window</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source> Oracle 데이터를 읽을 수 없습니다.(%1)</source>
        <translation> Cannot read the Oracle data. (%1)</translation>
    </message>
    <message>
        <source>MS Access MDB 열기</source>
        <translation>Open MS Access MDB</translation>
    </message>
    <message>
        <source>Access Data files (*.mdb *.accdb);;All files (*.*)</source>
        <translation>Access Data files (*.mdb *.accdb);;All files (*.*)</translation>
    </message>
    <message>
        <source>SQLite 파일</source>
        <translation>SQLite File</translation>
    </message>
    <message>
        <source>SQLite files (*.sqlite *.db *.sqlite3);;All files (*.*)</source>
        <translation>SQLite files (*.sqlite *.db *.sqlite3);;All files (*.*)</translation>
    </message>
    <message>
        <source> MS Access 데이터를 읽을 수 없습니다.(%1)</source>
        <translation> Cannot read the MS Access data. (%1)</translation>
    </message>
    <message>
        <source>액세스(%1) 테이블 Import</source>
        <translation>Import Access Table (%1)</translation>
    </message>
    <message>
        <source>오라클(%1) 테이블 Export (SQLite)</source>
        <translation>Export Oracle Table (%1) (SQLite)</translation>
    </message>
    <message>
        <source>다중 테이블 Import</source>
        <translation>Multiple Table Import</translation>
    </message>
    <message>
        <source>다중 테이블 Export (SQLite)</source>
        <translation>Multiple Table Export (SQLite)</translation>
    </message>
    <message>
        <source>선택 에라</source>
        <translation>Selection Error</translation>
    </message>
    <message>
        <source>Access파일을 열어 테이블을 선택하세요</source>
        <translation>Open an Access file and select a table</translation>
    </message>
    <message>
        <source>Import할 테이블을 추가하세요</source>
        <translation>Add the tables to import</translation>
    </message>
    <message>
        <source>Export할 오라클 테이블을 선택하세요</source>
        <translation>Select the Oracle table to export</translation>
    </message>
    <message>
        <source>Export할 테이블을 추가하세요</source>
        <translation>Add the tables to export</translation>
    </message>
    <message>
        <source>Export할 SQLite 파일을 지정하세요</source>
        <translation>Specify the SQLite file to export to</translation>
    </message>
    <message>
        <source>%1를 처리 중...</source>
        <translation>Processing %1...</translation>
    </message>
    <message>
        <source>진행 중인 작업을 먼저 Commit 또는 Rollback 하세요 (테이블 생성은 커밋을 일으킵니다).</source>
        <translation>Commit or roll back the pending work first (creating a table causes a commit).</translation>
    </message>
    <message>
        <source>%1: 테이블을 만들 수 없습니다 - %2</source>
        <translation>%1: cannot create the table - %2</translation>
    </message>
    <message>
        <source>테이블 %1.%2을(를) 만들었습니다.</source>
        <translation>Table %1.%2 created.</translation>
    </message>
    <message>
        <source>테이블 %1.%2에 추가합니다.</source>
        <translation>Appending to table %1.%2.</translation>
    </message>
    <message>
        <source>테이블(%1) import : %2 / %3</source>
        <translation>Table (%1) import: %2 / %3</translation>
    </message>
    <message>
        <source>경과시간 : %1</source>
        <translation>Elapsed time: %1</translation>
    </message>
    <message>
        <source>%1 읽기 취소</source>
        <translation>%1: reading cancelled</translation>
    </message>
    <message>
        <source>%1 읽기 완료</source>
        <translation>%1: reading complete</translation>
    </message>
    <message>
        <source>소요시간 : %1</source>
        <translation>Time taken: %1</translation>
    </message>
    <message>
        <source>입력 %1행, 거부 %2행. Commit 또는 Rollback을 선택하세요.</source>
        <translation>%1 rows inserted, %2 rejected. Choose Commit or Rollback.</translation>
    </message>
    <message>
        <source>거부된 행: %1</source>
        <translation>Rejected rows: %1</translation>
    </message>
    <message>
        <source>거부된 행을 %1 에 저장하지 못했습니다: %2</source>
        <translation>Could not save the rejected rows to %1: %2</translation>
    </message>
    <message>
        <source>테이블(%1) Export : %2</source>
        <translation>Table (%1) export: %2</translation>
    </message>
    <message>
        <source>%1 -&gt; %2 [%3]: %4행 (SQLite 파일에 저장됨)</source>
        <translation>%1 -&gt; %2 [%3]: %4 rows (saved to the SQLite file)</translation>
    </message>
    <message>
        <source>%1 -&gt; %2 [%3]: %4</source>
        <translation>%1 -&gt; %2 [%3]: %4</translation>
    </message>
    <message>
        <source>%1 처리 완료</source>
        <translation>%1 done</translation>
    </message>
    <message>
        <source>Commit 하였습니다.</source>
        <translation>Commit complete.</translation>
    </message>
    <message>
        <source>Rollback 하였습니다.</source>
        <translation>Rollback complete.</translation>
    </message>
    <message>
        <source>Import 또는 수정한 데이터를 Commit하지 않고 창을 닫으시겠습니까 ?</source>
        <translation>Close the window without committing the imported or edited data?</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::DuplicateCheckDialog</name>
    <message>
        <source>중복데이터 체크</source>
        <translation>Duplicate Data Check</translation>
    </message>
    <message>
        <source>테이블 필드</source>
        <translation>Table Fields</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>위로</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>아래로</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>체크 필드</source>
        <translation>Check Fields</translation>
    </message>
    <message>
        <source>체크 방법</source>
        <translation>Check Method</translation>
    </message>
    <message>
        <source>중복건수</source>
        <translation>Duplicate Count</translation>
    </message>
    <message>
        <source>중복데이터</source>
        <translation>Duplicate Rows</translation>
    </message>
    <message>
        <source>건 이상</source>
        <translation>or more</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>정렬 필드</source>
        <translation>Sort Fields</translation>
    </message>
    <message>
        <source>정렬 필드를 선택하세요 !</source>
        <translation>Choose the sort fields!</translation>
    </message>
    <message>
        <source>건수는 1 이상의 정수로 입력하세요.</source>
        <translation>Enter the count as an integer of 1 or more.</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportDialog</name>
    <message>
        <source>파일로 저장... </source>
        <translation>Save to File... </translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>읽은 데이터</source>
        <translation>Data read</translation>
    </message>
    <message>
        <source>파일 타입</source>
        <translation>File Type</translation>
    </message>
    <message>
        <source>MS Excel (대량 파일로 저장)</source>
        <translation>MS Excel (large: save to file)</translation>
    </message>
    <message>
        <source>MS Excel (소량 화면에 보기)</source>
        <translation>MS Excel (small: show on screen)</translation>
    </message>
    <message>
        <source>MS Excel 쉼표분리(CSV)</source>
        <translation>MS Excel comma-separated (CSV)</translation>
    </message>
    <message>
        <source>SQLite (.sqlite)</source>
        <translation>SQLite (.sqlite)</translation>
    </message>
    <message>
        <source>MS Word (DOC)</source>
        <translation>MS Word (DOC)</translation>
    </message>
    <message>
        <source>HTML Table</source>
        <translation>HTML Table</translation>
    </message>
    <message>
        <source>XML Table</source>
        <translation>XML Table</translation>
    </message>
    <message>
        <source>Excel 2007~2019 (.xlsx)</source>
        <translation>Excel 2007~2019 (.xlsx)</translation>
    </message>
    <message>
        <source>Excel 97~2003 (.xls, LibreOffice 변환)</source>
        <translation>Excel 97~2003 (.xls, converted by LibreOffice)</translation>
    </message>
    <message>
        <source>건씩 이어받기</source>
        <translation> rows per fetch</translation>
    </message>
    <message>
        <source>Excel화면 진행 과정 보기</source>
        <translation>Show progress in Excel</translation>
    </message>
    <message>
        <source>Word화면 보기</source>
        <translation>Show in Word</translation>
    </message>
    <message>
        <source>세로</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>가로</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>.doc (LibreOffice 변환)</source>
        <translation>.doc (converted by LibreOffice)</translation>
    </message>
    <message>
        <source>Table Line 표함</source>
        <translation>Include table lines</translation>
    </message>
    <message>
        <source>Table 넓이 100%</source>
        <translation>Table width 100%</translation>
    </message>
    <message>
        <source>저장할 파일을 선택하세요</source>
        <translation>Choose the file to save to</translation>
    </message>
    <message>
        <source>파일선택</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>제목저장</source>
        <translation>Save title</translation>
    </message>
    <message>
        <source>칼럼명 저장</source>
        <translation>Save column names</translation>
    </message>
    <message>
        <source>문자집합</source>
        <translation>Character set</translation>
    </message>
    <message>
        <source>저장할 파일타입, 파일명, 타이틀 여부를 선택하고 실행시작 하세요!</source>
        <translation>Choose the file type, file name and whether to include a title, then press Start!</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>완료 후 창 닫기</source>
        <translation>Close the window when done</translation>
    </message>
    <message>
        <source>이전으로</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>다음으로</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>파일로 저장(Ver 3.0)...(%1)</source>
        <translation>Save to File (Ver 3.0)...(%1)</translation>
    </message>
    <message>
        <source>테이블 익스포트(Ver 3.0)...</source>
        <translation>Table Export (Ver 3.0)...</translation>
    </message>
    <message>
        <source>SQL Error</source>
        <translation>SQL Error</translation>
    </message>
    <message>
        <source>실행시작</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>파일로 저장</source>
        <translation>Save to File</translation>
    </message>
    <message>
        <source>로 저장중...</source>
        <translation>: saving...</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>   %1 파일로 바꾸시겠습니까 ?   </source>
        <translation>   Replace the file %1?   </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>DataSet 프로퍼티가 설정되어 있지 않습니다.</source>
        <translation>The DataSet property is not set.</translation>
    </message>
    <message>
        <source>시작시간 : </source>
        <translation>Start time: </translation>
    </message>
    <message>
        <source>처리건수 : %1 / %2</source>
        <translation>Processed: %1 / %2</translation>
    </message>
    <message>
        <source>경과시간 : </source>
        <translation>Elapsed: </translation>
    </message>
    <message>
        <source>소요시간 : </source>
        <translation>Time taken: </translation>
    </message>
    <message>
        <source>로 저장 완료</source>
        <translation>: saved</translation>
    </message>
    <message>
        <source>로 저장 취소</source>
        <translation>: save cancelled</translation>
    </message>
    <message>
        <source>로 저장 실패</source>
        <translation>: save failed</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportJob</name>
    <message>
        <source>저장할 데이터가 없습니다.</source>
        <translation>There is no data to save.</translation>
    </message>
    <message>
        <source>%1번째 칼럼이 결과에 없습니다.</source>
        <translation>Column %1 is not in the result.</translation>
    </message>
    <message>
        <source>%1건 처리 후 취소되었습니다. %2 파일은 바뀌지 않았습니다.</source>
        <translation>Cancelled after %1 rows. The file %2 was not changed.</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportWriter</name>
    <message>
        <source>%1 파일의 확장자로 저장 형식을 알 수 없습니다 (.xlsx, .xls, .csv, .sqlite, .docx, .doc, .htm, .xml).</source>
        <translation>The save format cannot be told from the extension of %1 (.xlsx, .xls, .csv, .sqlite, .docx, .doc, .htm, .xml).</translation>
    </message>
    <message>
        <source>%1번째 칼럼명에 문서에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation>The name of column %1 has a control character a document cannot hold.</translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: 문서에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation>Record %1, column %2: a control character a document cannot hold.</translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다: %2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>파일명이 없습니다.</source>
        <translation>No file name.</translation>
    </message>
    <message>
        <source>%1 은(는) 폴더입니다.</source>
        <translation>%1 is a folder.</translation>
    </message>
    <message>
        <source>%1 폴더에 쓸 수 없습니다: %2</source>
        <translation>The folder %1 cannot be written to: %2</translation>
    </message>
    <message>
        <source>%1 파일을 바꿀 수 없습니다: %2</source>
        <translation>The file %1 cannot be replaced: %2</translation>
    </message>
    <message>
        <source>%1 문자집합을 사용할 수 없습니다.</source>
        <translation>The character set %1 is not available.</translation>
    </message>
    <message>
        <source>%1 데이터베이스를 열 수 없습니다</source>
        <translation>The database %1 cannot be opened</translation>
    </message>
    <message>
        <source>%1 데이터베이스를 읽을 수 없습니다</source>
        <translation>The database %1 cannot be read</translation>
    </message>
    <message>
        <source>%2 에 %1 테이블이 이미 있습니다. 다른 제목을 쓰거나 기존 테이블에 추가하도록 선택하세요.</source>
        <translation>%2 already has a table %1. Use another title or choose to append to the existing table.</translation>
    </message>
    <message>
        <source>%1 테이블에 레코드를 추가할 수 없습니다</source>
        <translation>Records cannot be added to the table %1</translation>
    </message>
    <message>
        <source>%1번째 레코드</source>
        <translation>record %1</translation>
    </message>
    <message>
        <source>데이터베이스가 열려 있지 않습니다.</source>
        <translation>The database is not open.</translation>
    </message>
    <message>
        <source>%1 을(를) 닫을 수 없습니다</source>
        <translation>%1 cannot be closed</translation>
    </message>
    <message>
        <source>%1 실패</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>메모리 부족</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: "%3" 문자는 %4 문자집합으로 저장할 수 없습니다.</source>
        <translation>Record %1, column %2: the character "%3" cannot be saved in the character set %4.</translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: 이 형식에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation>Record %1, column %2: a control character this format cannot hold.</translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: XML에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation>Record %1, column %2: a control character XML cannot hold.</translation>
    </message>
    <message>
        <source>제목 또는 칼럼명에 XML에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation>The title or a column name has a control character XML cannot hold.</translation>
    </message>
    <message>
        <source>한 시트에는 칼럼을 16384개까지만 넣을 수 있습니다.</source>
        <translation>A sheet holds at most 16384 columns.</translation>
    </message>
    <message>
        <source>%1 통합 문서를 만들 수 없습니다.</source>
        <translation>The workbook %1 cannot be created.</translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: %3</source>
        <translation>Record %1, column %2: %3</translation>
    </message>
    <message>
        <source>통합 문서가 시작되지 않았습니다.</source>
        <translation>The workbook has not been started.</translation>
    </message>
    <message>
        <source>%1 시트를 추가할 수 없습니다.</source>
        <translation>The sheet %1 cannot be added.</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ImportWizard</name>
    <message>
        <source>Excel/MS Access 데이터 Import (Ver 2.0)</source>
        <translation>Excel/MS Access Data Import (Ver 2.0)</translation>
    </message>
    <message>
        <source>읽을 파일을 선택하세요</source>
        <translation>Select the file to read</translation>
    </message>
    <message>
        <source>파일 불러오기</source>
        <translation>Load File</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>File</translation>
    </message>
    <message>
        <source>비밀번호</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>1행 헤더있음</source>
        <translation>First row is header</translation>
    </message>
    <message>
        <source>전체 데이터</source>
        <translation>All data</translation>
    </message>
    <message>
        <source>범위 지정</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>워크시트/테이블</source>
        <translation>Worksheet/Table</translation>
    </message>
    <message>
        <source>행부터</source>
        <translation>(first row)</translation>
    </message>
    <message>
        <source>행까지</source>
        <translation>(last row)</translation>
    </message>
    <message>
        <source>데이터삭제</source>
        <translation>Delete Data</translation>
    </message>
    <message>
        <source>테이블의 행을 모두 삭제 (Import와 같은 트랜잭션, Rollback으로 되돌림)</source>
        <translation>Delete all rows of the table (in the same transaction as the import; Rollback undoes it)</translation>
    </message>
    <message>
        <source>소유자</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>테이블</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>저장할 테이블에 데이터가 있으면 읽은 데이터를 추가하니 읽은 데이터에 중복이 있으면 실행 에라가 발생합니다.</source>
        <translation>If the target table already has data, the read data is appended to it, so duplicates cause execution errors.</translation>
    </message>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>칼럼명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>길이</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>키</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>  칼 럼 설 명 </source>
        <translation>  Column Comment </translation>
    </message>
    <message>
        <source>NULL?</source>
        <translation>NULL?</translation>
    </message>
    <message>
        <source>읽은 데이터 칼럼</source>
        <translation>Source Column</translation>
    </message>
    <message>
        <source>읽은 데이터의 칼럼 제목을 누르거나 '읽은 데이터 칼럼'을 골라 연결을 바꿉니다.</source>
        <translation>Click a column header of the read data or pick a 'Source Column' to change the mapping.</translation>
    </message>
    <message>
        <source>이름/위치로 다시 연결</source>
        <translation>Remap by Name/Position</translation>
    </message>
    <message>
        <source>거부된 행만 빼고 입력 (해제: 하나라도 거부되면 전부 롤백)</source>
        <translation>Insert all but the rejected rows (unchecked: roll back everything if any row is rejected)</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>읽기 취소</source>
        <translation>Cancel Read</translation>
    </message>
    <message>
        <source>이전으로</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>다음으로</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>읽은 데이터 취소</source>
        <translation>Discard the data read</translation>
    </message>
    <message>
        <source>DB에 저장</source>
        <translation>Save to DB</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>작업을 종료하고 창을 닫음</source>
        <translation>End the work and close the window</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>엑셀파일 읽기</source>
        <translation>Read Excel File</translation>
    </message>
    <message>
        <source>Excel 2007 files (*.xlsx);;Excel 2003 files (*.xls);;Excel csv files (*.csv);;MS Access (*.mdb *.accdb);;All files (*.*)</source>
        <translation>Excel 2007 files (*.xlsx);;Excel 2003 files (*.xls);;Excel csv files (*.csv);;MS Access (*.mdb *.accdb);;All files (*.*)</translation>
    </message>
    <message>
        <source>파일 읽기</source>
        <translation>Read Files</translation>
    </message>
    <message>
        <source>"%1" 파일이 없습니다.</source>
        <translation>The file "%1" does not exist.</translation>
    </message>
    <message>
        <source>전체Worksheet를 오라클의 한 테이블에 이어 받기</source>
        <translation>Append all worksheets to one Oracle table</translation>
    </message>
    <message>
        <source> 파일을 읽을 수 없습니다.(%1)</source>
        <translation> Cannot read the file. (%1)</translation>
    </message>
    <message>
        <source>( 건수 : %L1건)</source>
        <translation>( Rows: %L1)</translation>
    </message>
    <message>
        <source>  - 미리보기는 앞의 %1행</source>
        <translation>  - preview shows the first %1 rows</translation>
    </message>
    <message>
        <source>테이블 데이터 삭제</source>
        <translation>Delete Table Data</translation>
    </message>
    <message>
        <source>%1.%2

의 데이타를 모두 삭제 하시겠습니까 ?
(Import와 같은 트랜잭션에서 삭제되며 Rollback으로 되돌릴 수 있습니다.)</source>
        <translation>Delete all data of

%1.%2?
(It is deleted in the same transaction as the import and can be undone with Rollback.)</translation>
    </message>
    <message>
        <source>%1.%2: %3행 삭제 (Commit 전)</source>
        <translation>%1.%2: %3 rows deleted (not committed)</translation>
    </message>
    <message>
        <source>스키마 : %1            테이블 : %2</source>
        <translation>Schema: %1            Table: %2</translation>
    </message>
    <message>
        <source>연결: %1</source>
        <translation>Mapped by: %1</translation>
    </message>
    <message>
        <source> 읽을 파일을 선택하세요! </source>
        <translation> Select the file to read. </translation>
    </message>
    <message>
        <source> 읽을 파일의 데이터가 없습니다! </source>
        <translation> The file has no data to read. </translation>
    </message>
    <message>
        <source>범위 에라</source>
        <translation>Range Error</translation>
    </message>
    <message>
        <source> 범위행을 입력하세요! </source>
        <translation> Enter the row range. </translation>
    </message>
    <message>
        <source> 마지막행이 시작행보다 작습니다! </source>
        <translation> The last row is less than the first row. </translation>
    </message>
    <message>
        <source> 마지막행이 데이터 건수 보다 큽니다! </source>
        <translation> The last row is greater than the number of data rows. </translation>
    </message>
    <message>
        <source>저장 파일 선택</source>
        <translation>Select Target</translation>
    </message>
    <message>
        <source> 저장할 테이블을 선택하세요! </source>
        <translation> Select the table to save to. </translation>
    </message>
    <message>
        <source>칼럼 매핑</source>
        <translation>Column Mapping</translation>
    </message>
    <message>
        <source>대상 칼럼에 연결된 칼럼이 없습니다.</source>
        <translation>No column is mapped to a target column.</translation>
    </message>
    <message>
        <source>실행시작</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>%1를 읽는중...</source>
        <translation>Reading %1...</translation>
    </message>
    <message>
        <source>시작시간 : %1</source>
        <translation>Start time: %1</translation>
    </message>
    <message>
        <source>처리건수 : %1 : %2</source>
        <translation>Rows processed: %1 : %2</translation>
    </message>
    <message>
        <source>경과시간 : %1</source>
        <translation>Elapsed time: %1</translation>
    </message>
    <message>
        <source>%1 읽기 취소</source>
        <translation>%1: reading cancelled</translation>
    </message>
    <message>
        <source>사용자가 읽기 취소하였습니다.</source>
        <translation>Reading was cancelled by the user.</translation>
    </message>
    <message>
        <source>%1 읽기 완료</source>
        <translation>%1: reading complete</translation>
    </message>
    <message>
        <source>%1 건중 %1건 정상처리</source>
        <translation>%1 of %1 rows processed successfully</translation>
    </message>
    <message>
        <source>%1 건중 %2건 Import Error</source>
        <translation>%2 of %1 rows failed to import</translation>
    </message>
    <message>
        <source>  (%1: 롤백됨, %2행 - 거부된 행이 있어 입력하지 않았습니다)</source>
        <translation>  (%1: rolled back, %2 rows - not inserted because some rows were rejected)</translation>
    </message>
    <message>
        <source>소요시간 : %1</source>
        <translation>Time taken: %1</translation>
    </message>
    <message>
        <source>실행 에라가 발생한 데이터는 %1 에 저장되어 있습니다.</source>
        <translation>The rows that failed are saved in %1.</translation>
    </message>
    <message>
        <source>거부된 행을 %1 에 저장하지 못했습니다: %2</source>
        <translation>Could not save the rejected rows to %1: %2</translation>
    </message>
    <message>
        <source>Commit 하였습니다.</source>
        <translation>Commit complete.</translation>
    </message>
    <message>
        <source>Rollback 하였습니다.</source>
        <translation>Rollback complete.</translation>
    </message>
    <message>
        <source>Commit하지 않고 창을 닫으시겠습니까 ?</source>
        <translation>Close the window without committing?</translation>
    </message>
    <message>
        <source>저장할 테이블</source>
        <translation>Target Table</translation>
    </message>
    <message>
        <source>      (테이블 칼럼이 아니라서 제외: %1)</source>
        <translation>      (excluded, not table columns: %1)</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::OfficeConverter</name>
    <message>
        <source>LibreOffice(soffice)가 설치되어 있지 않습니다. .xls와 .doc는 .xlsx와 .docx를 LibreOffice로 변환하여 만듭니다.</source>
        <translation>LibreOffice (soffice) is not installed. .xls and .doc files are made by converting .xlsx and .docx with LibreOffice.</translation>
    </message>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation>A temporary folder cannot be created: %1</translation>
    </message>
    <message>
        <source>%1 을(를) 실행할 수 없습니다: %2</source>
        <translation>%1 cannot be run: %2</translation>
    </message>
    <message>
        <source>LibreOffice가 %1초 안에 변환을 끝내지 못했습니다.</source>
        <translation>LibreOffice did not finish the conversion within %1 seconds.</translation>
    </message>
    <message>
        <source>LibreOffice가 파일을 변환하지 못했습니다(종료 코드 %1). %2</source>
        <translation>LibreOffice could not convert the file (exit code %1). %2</translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다.</source>
        <translation>The file %1 cannot be written.</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::RowSource</name>
    <message>
        <source>데이터베이스에 연결되어 있지 않습니다.</source>
        <translation>Not connected to a database.</translation>
    </message>
    <message>
        <source>레코드를 돌려주는 SQL이 아닙니다.</source>
        <translation>The SQL does not return records.</translation>
    </message>
    <message>
        <source>DataSet 프로퍼티가 설정되어 있지 않습니다.</source>
        <translation>The DataSet property is not set.</translation>
    </message>
    <message>
        <source>DataSet이 열려 있지 않습니다.</source>
        <translation>The DataSet is not open.</translation>
    </message>
    <message>
        <source>저장 중에 DataSet이 닫혔습니다.</source>
        <translation>The DataSet was closed while saving.</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TableDefinition</name>
    <message>
        <source>순번</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>칼 럼 명</source>
        <translation>Column Name</translation>
    </message>
    <message>
        <source>칼럼설명</source>
        <translation>Column Comment</translation>
    </message>
    <message>
        <source>타입</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Null?</source>
        <translation>Null?</translation>
    </message>
    <message>
        <source>제약조건</source>
        <translation>Constraints</translation>
    </message>
    <message>
        <source>인덱스</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>초기값</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>NO</source>
        <translation>NO</translation>
    </message>
    <message>
        <source>테이블명</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>테이블설명</source>
        <translation>Table Comment</translation>
    </message>
    <message>
        <source>D B  서 버</source>
        <translation>DB Server</translation>
    </message>
    <message>
        <source>User ID</source>
        <translation>User ID</translation>
    </message>
    <message>
        <source>테이블 이름</source>
        <translation>Table Name</translation>
    </message>
    <message>
        <source>작 성  일 자</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>테이블 타입</source>
        <translation>Table Type</translation>
    </message>
    <message>
        <source>테이블공간명</source>
        <translation>Tablespace</translation>
    </message>
    <message>
        <source>테이블 설명</source>
        <translation>Table Comment</translation>
    </message>
    <message>
        <source>테이블 명세서</source>
        <translation>Table Definition</translation>
    </message>
    <message>
        <source>DB 서버</source>
        <translation>DB Server</translation>
    </message>
    <message>
        <source>일 자 :</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>테이블 크기</source>
        <translation>Table Size</translation>
    </message>
    <message>
        <source>레코드 건 수</source>
        <translation>Record Count</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TableDefinitionDialog</name>
    <message>
        <source>테이블 명세서</source>
        <translation>Table Definition</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 </source>
        <translation>Choose the tables to print in the table list with [Ctrl]+click or [Shift]+Up/Down </translation>
    </message>
    <message>
        <source> 테이블 명세서 출력 (세로용지)</source>
        <translation> Print Table Definition (Portrait)</translation>
    </message>
    <message>
        <source> 테이블 명세서 출력 (가로용지)</source>
        <translation> Print Table Definition (Landscape)</translation>
    </message>
    <message>
        <source> 테이블 명세서 워드저장(세로용지)</source>
        <translation> Save Table Definition as Word Document (Portrait)</translation>
    </message>
    <message>
        <source> 테이블 명세서 엑셀저장</source>
        <translation> Save Table Definition as Spreadsheet</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>SQL Error</source>
        <translation>SQL Error</translation>
    </message>
    <message>
        <source>출력할 테이블을 선택하세요.</source>
        <translation>Choose the tables to print.</translation>
    </message>
    <message>
        <source>파일로 저장</source>
        <translation>Save to File</translation>
    </message>
    <message>
        <source> Word로 전송중 에라 ....(%1)</source>
        <translation> Error while writing the Word document ....(%1)</translation>
    </message>
    <message>
        <source>의 테이블 명세서</source>
        <translation> table definitions</translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TextImportDialog</name>
    <message>
        <source>Excel/MS Access 데이터 Import (Ver 2.0)</source>
        <translation>Excel/MS Access Data Import (Ver 2.0)</translation>
    </message>
    <message>
        <source>Text Data Import (Ver 1.0)</source>
        <translation>Text Data Import (Ver 1.0)</translation>
    </message>
    <message>
        <source>파일 경로</source>
        <translation>File Path</translation>
    </message>
    <message>
        <source>Import 파일명</source>
        <translation>Import File Name</translation>
    </message>
    <message>
        <source>오라클 테이블 매핑(수정가능)</source>
        <translation>Oracle Table Mapping (editable)</translation>
    </message>
    <message>
        <source>파일추가</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>파일제외</source>
        <translation>Remove Files</translation>
    </message>
    <message>
        <source>옵션</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>쉽 표(,)</source>
        <translation>Comma(,)</translation>
    </message>
    <message>
        <source>세미콜론(;)</source>
        <translation>Semicolon(;)</translation>
    </message>
    <message>
        <source>탭문자</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>파이프(|)</source>
        <translation>Pipe(|)</translation>
    </message>
    <message>
        <source>기타</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>구분 기호</source>
        <translation>Delimiter</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>None</translation>
    </message>
    <message>
        <source>텍스트 표시문자</source>
        <translation>Text Qualifier</translation>
    </message>
    <message>
        <source>칼럼해드 (라인)</source>
        <translation>Header Lines</translation>
    </message>
    <message>
        <source>문자 코드</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>날짜 형식</source>
        <translation>Date Format</translation>
    </message>
    <message>
        <source>워크시트/테이블</source>
        <translation>Worksheet/Table</translation>
    </message>
    <message>
        <source>테이블이 없으면 만들기</source>
        <translation>Create the table if it does not exist</translation>
    </message>
    <message>
        <source>거부된 행만 빼고 입력 (해제: 파일 단위로 전부 또는 없음)</source>
        <translation>Insert all but the rejected rows (off: all or nothing per file)</translation>
    </message>
    <message>
        <source>값의 앞뒤 공백 제거</source>
        <translation>Trim leading and trailing spaces of values</translation>
    </message>
    <message>
        <source>파일 읽기</source>
        <translation>Read Files</translation>
    </message>
    <message>
        <source>실행 스크립트</source>
        <translation>Execution Script</translation>
    </message>
    <message>
        <source>거부된 행</source>
        <translation>Rejected Rows</translation>
    </message>
    <message>
        <source>처리시작</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Import/Export 처리 시작</source>
        <translation>Start the import/export</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>읽기 취소</source>
        <translation>Cancel Read</translation>
    </message>
    <message>
        <source>읽은 데이터 취소</source>
        <translation>Discard the data read</translation>
    </message>
    <message>
        <source>DB에 저장</source>
        <translation>Save to DB</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>작업을 종료하고 창을 닫음</source>
        <translation>End the work and close the window</translation>
    </message>
    <message>
        <source>Text 데이터 열기</source>
        <translation>Open Text Data</translation>
    </message>
    <message>
        <source>Import 가능한 파일 (*.csv *.txt *.tsv *.xlsx *.xls *.mdb *.accdb);;Text (*.txt *.csv);;All File (*)</source>
        <translation>Importable Files (*.csv *.txt *.tsv *.xlsx *.xls *.mdb *.accdb);;Text (*.txt *.csv);;All Files (*)</translation>
    </message>
    <message>
        <source> 파일 읽기 Error</source>
        <translation> File Read Error</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>테이블(%1) import : %2</source>
        <translation>Table (%1) import: %2</translation>
    </message>
    <message>
        <source>&gt;&gt; 텍스트 Import 실행 시작 (%1) &lt;&lt;</source>
        <translation>&gt;&gt; Text import started (%1) &lt;&lt;</translation>
    </message>
    <message>
        <source>&gt;&gt; 텍스트 Import 실행 종료 (%1) &lt;&lt;</source>
        <translation>&gt;&gt; Text import finished (%1) &lt;&lt;</translation>
    </message>
    <message>
        <source>입력 %1행, 거부 %2행. Commit 또는 Rollback을 선택하세요.</source>
        <translation>%1 rows inserted, %2 rejected. Choose Commit or Rollback.</translation>
    </message>
    <message>
        <source>소요시간 : %1</source>
        <translation>Time taken: %1</translation>
    </message>
    <message>
        <source>Commit 하였습니다.</source>
        <translation>Commit complete.</translation>
    </message>
    <message>
        <source>Rollback 하였습니다.</source>
        <translation>Rollback complete.</translation>
    </message>
    <message>
        <source>Import 데이터를 Commit하지 않고 창을 닫으시겠습니까 ?</source>
        <translation>Close the window without committing the imported data?</translation>
    </message>
    <message>
        <source>거부된 행 %1개: %2</source>
        <translation>%1 rejected rows: %2</translation>
    </message>
    <message>
        <source>거부된 행을 %1 에 저장하지 못했습니다: %2</source>
        <translation>Could not save the rejected rows to %1: %2</translation>
    </message>
</context>
</TS>