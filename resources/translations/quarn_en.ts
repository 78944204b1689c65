<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>DdlGenerator</name>
    <message>
        <source>데이터베이스 링크 이름이 올바르지 않습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditorText</name>
    <message>
        <source>위  로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 문자를 찾았습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 문자를 찾을 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>개 문자를 바꾸었습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordVault</name>
    <message>
        <source>이 프로그램에는 키체인 지원이 없어 비밀번호를 보관할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultGrid</name>
    <message>
        <source>&apos;%1&apos;은(는) %2 칼럼 %3에 맞지 않는 값입니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SqlFormatter</name>
    <message>
        <source> SQL 문법 에라 ....</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn</name>
    <message>
        <source>시스템 키체인 서비스(Secret Service 또는 KWallet)가 실행되고 있지 않아 비밀번호를 보관할 수 없습니다. 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시스템 키체인에 접근할 수 없습니다 (거부됨). 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>객체를 찾을 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-- 수정하여 사용하세요!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>인덱스 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> PRIMARY KEY 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>뷰 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>뷰생성 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SYNONYM생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M뷰생성 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>제약조건 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>참조하는 키를 찾을 수 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PACKAGE BODY 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트리거 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트리거 사용 중지</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEQUENCE생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DBLINK생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CLUSTER생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIBRARY생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터베이스 링크 이름이 올바르지 않습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>스크립트를 만들 수 없는 객체 유형입니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시스템 키체인 서비스에 연결할 수 없어 비밀번호를 보관할 수 없습니다 (%1). 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ChangeApplier</name>
    <message>
        <source>수정할 테이블을 알 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROWID나 기본키 값이 없어서 %1번째 행을 저장할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROWID나 기본키 값이 없어서 %1번째 행을 삭제할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 행이 조회한 뒤에 데이터베이스에서 바뀌었거나 삭제되어 %2개의 행이 처리되었습니다.
저장을 취소하고 모든 변경을 롤백하였습니다. 다시 조회한 뒤 수정하세요.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ColumnSetupDialog</name>
    <message>
        <source>위로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>폰트...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ConnectDialog</name>
    <message>
        <source>연결하기...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Direct Login (직접 연결) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Net Login (오라클 클라이언트 연결 : 미추천)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 새로 연결</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  닫   기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결설명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>사용자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터베이스</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>커밋모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>유니코드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>패스워드저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>패그워드저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>마지막연결</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결사용</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>패스워드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shift+Ctrl을 누른 채 누르면 입력한 비밀번호를 보여 줍니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>호스트 또는 호스트:포트/서비스</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SID 또는 SN=서비스</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>서버</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>포트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장</source>
        <translation type="unfinished">Save</translation>
    </message>
    <message>
        <source>No AutoCommit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Unicode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>신규</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>삭제</source>
        <translation type="unfinished">Delete</translation>
    </message>
    <message>
        <source>연결테스트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>설치된 클라이언트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Info     </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TNSNames Editor  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoCommit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>비밀번호를 시스템 키체인에 보관합니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>비밀번호 보관 불가: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 목록을 저장하지 못했습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>프로그램에 들어 있는 샘플 데이터베이스입니다. 두 번 누르면 SCOTT로 연결합니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oracle SQL*NET이 설치되어 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이름 파일(tnsnames.ora)이 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이름 파일: %1 (별칭 %2개)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>읽지 못한 부분 %1건: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 외</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결하기</source>
        <translation type="unfinished">Connect</translation>
    </message>
    <message>
        <source>연결 목록을 저장하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>비밀번호를 시스템 키체인에 보관하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결할 항목을 목록에서 고르거나 &quot;신규&quot;로 만드세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>사용자를 입력하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터베이스(별칭)를 고르세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이름 파일(tnsnames.ora)이 없어 별칭 &apos;%1&apos;을(를) 찾을 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>별칭 &apos;%1&apos;이(가) 이름 파일 %2에 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결은 되었지만 연결 목록을 저장하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결은 되었지만 비밀번호를 시스템 키체인에 보관하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 테스트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>      연결 테스트를 성공했습니다.      <byte value="xd"/></source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/>      연결 테스트를 실패했습니다.      <byte value="xd"/>      </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Net 환경설정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>별칭을 고르세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>별칭 &apos;%1&apos;이(가) 이름 파일에 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 대상: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TNSNames Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이름 파일을 열 프로그램이 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>실행 Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oracle Easy Config<byte value="xd"/>프로그램이 인스톨 되지 않았습니다</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스가 이 프로그램에 들어 있지 않아 연결할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oracle Net 드라이버가 아직 이 프로그램에 없어 서버나 별칭으로는 연결할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스로는 연결할 수 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ConnectionEntry</name>
    <message>
        <source>내장 샘플 DB</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ConnectionStore</name>
    <message>
        <source>파일이 비어 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>필드 %1이(가) 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).
이 파일은 %3(으)로 옮겨 두었고, 새 목록으로 시작합니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).
파일을 옮기지 못해 그대로 두었습니다. 저장하면 새 목록으로 바뀝니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>내장 샘플 데이터베이스 (SCOTT / tiger)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ConsolePty</name>
    <message>
        <source>이미 실행 중입니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>실행할 수 없는 프로그램입니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>가상 터미널을 만들 수 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ConsoleWidget</name>
    <message>
        <source>[프로그램이 끝났습니다 (종료 코드 %1)]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ExecutingDialog</name>
    <message>
        <source>SQL 실행시간 : 0 초</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 실행시간 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 초</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::F</name>
    <message>
        <source>알 수 없는 오류가 발생했습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::FindReplaceDialog</name>
    <message>
        <source>문자 찾기/바꾸기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>찾는 문자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>바꿀 문자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>방향</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>위  로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>옵션</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>대소문자 구분</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>완전한 단어</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 문장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>정규식</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>범위</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>처음부터</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재부터</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>찾기(F3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>바 꾸 기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>모두바꿈</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>닫    기</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::KeychainVault</name>
    <message>
        <source>시스템 키체인이 응답하지 않아 비밀번호를 보관할 수 없습니다. 연결할 때마다 비밀번호를 입력하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시스템 키체인이 응답하지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::MainWindow</name>
    <message>
        <source>연결하기</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>한 번 실행에서 열 수 있는 세션 899개를 모두 사용했습니다.<byte value="xd"/>새 세션을 연결하려면 프로그램을 다시 시작하세요.</source>
        <translation>All 899 sessions one run of the program can open have been used.<byte value="xd"/>Restart the program to connect a new session.</translation>
    </message>
    <message>
        <source>TableManager에서 데이터를 가져오고 있습니다.<byte value="xd"/><byte value="xd"/>종료하려면 [데이터 모두 가져오기]를 취소하세요!</source>
        <translation>The Table Manager is still fetching data.<byte value="xd"/><byte value="xd"/>Cancel [Fetch all data] before closing!</translation>
    </message>
    <message>
        <source>SQL Script에서 데이터를 가져오고 있습니다.<byte value="xd"/><byte value="xd"/>종료하려면 [데이터 모두 가져오기]를 취소하세요!</source>
        <translation>The SQL Script window is still fetching data.<byte value="xd"/><byte value="xd"/>Cancel [Fetch all data] before closing!</translation>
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
        <source>&gt; 창을 닫으시겠습니까 ?  <byte value="xd"/></source>
        <translation>&gt; Close this window?  <byte value="xd"/></translation>
    </message>
    <message>
        <source>        Quarn을 종료하시겠습니까 ?          <byte value="xd"/></source>
        <translation>        Quit Quarn?          <byte value="xd"/></translation>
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
</context>
<context>
    <name>quarn::PageSetupDialog</name>
    <message>
        <source>출력 쪽 설정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>왼쪽(&amp;L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>오른쪽(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>위쪽(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래쪽(&amp;B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Inches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Millimeters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>여백</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>세로방향(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>가로방향(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>용지 방향</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>출력</source>
        <translation type="unfinished">Print</translation>
    </message>
    <message>
        <source>제목</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래쪽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>위쪽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>없음</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>페이지 번호</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>문장 I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>문장II</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>머리말</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>꼬리말</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>기본값으로 설정(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>프린터 설정(&amp;S)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장</source>
        <translation type="unfinished">Save</translation>
    </message>
    <message>
        <source>취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>왼쪽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>중앙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>오른쪽</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>글꼴(&amp;F)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>글꼴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>기본값으로 설정 하시겠습니까 ? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>회사명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>설정 파일을 저장하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ParameterDialog</name>
    <message>
        <source>확인</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>취소</source>
        <translation type="unfinished"></translation>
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
    <name>quarn::Reader</name>
    <message>
        <source>세션이 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::RecordViewDialog</name>
    <message>
        <source>레코드 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼설명</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ResultGrid</name>
    <message>
        <source>정렬(헤드클릭), 칼럼이동(Shift+헤드이동), 다중선택(Ctrl+LMouse, Shift+LMouse, Shift+↑↓, Ctrl+LMouse드래그...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터 입력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼 합계</source>
        <translation type="unfinished">Column Sum</translation>
    </message>
    <message>
        <source>칼럼 레코드 건수</source>
        <translation type="unfinished">Column Record Count</translation>
    </message>
    <message>
        <source>데이터 정렬</source>
        <translation type="unfinished">Sort Data</translation>
    </message>
    <message>
        <source>저장하지 않은 수정 데이터가 있습니다. 저장하거나 수정을 취소한 뒤 정렬하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 한 레코드 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 칼럼 선택</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 칼럼 사이즈</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 레코드 추가</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 레코드 복사 삽입</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 레코드 수정취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 레코드 모두선택</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 선택레코드 잘라내기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 선택레코드 복사</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 선택레코드 복사(헤드포함)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 클립보드에서 붙여넣기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 선택레코드 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 삭제 레코드 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 모두 가져오기 취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 모두 가져오기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 Grid 화면 폰트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 의 필드타입</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 다중 정렬</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 필터(한 칼럼)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 필터(Where 조건)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 데이터 찾기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 쿼리결과 다른 테이블로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 쿼리결과 데이터베이스로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 화면 파일로 저장(xls,mdb,doc...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 화일 읽기(xls,mdb)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::SavedSqlPage</name>
    <message>
        <source>연결 서버별 필터링</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>추가</source>
        <translation type="unfinished">Insert</translation>
    </message>
    <message>
        <source>선택된 레코드에 SQL문 추가</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>내 SQL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>종류</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>제목</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장</source>
        <translation type="unfinished">Save</translation>
    </message>
    <message>
        <source>MY SQL문 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>삭제</source>
        <translation type="unfinished">Delete</translation>
    </message>
    <message>
        <source>선택된 SQL문 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>위로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문 순서 위로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아래</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문 순서 아래로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문을 Script창으로 바꾸기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Script창 추가</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문 Script창으로 추가하기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 WordWrap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My SQL문</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>순번</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>등록일</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재 SQL문 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   현재 SQL문을 삭제하겠습니까 ?   </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::ScriptLogText</name>
    <message>
        <source> 개의 행이 선택되었습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 개의 행이 선택되었습니다.(결과 : 실행 데이터)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 개의 행을 처리하였습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>커밋 하였습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>롤백 하였습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>명령을 처리하였습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;&gt; 다중 스크립트 실행 시작 &lt;&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>개의 스크립트(정상:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, 에라:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>)가 처리되였습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건</source>
        <translation type="unfinished">rows</translation>
    </message>
</context>
<context>
    <name>quarn::Settings</name>
    <message>
        <source>설정 파일을 저장할 수 없습니다: %1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::SettingsDialog</name>
    <message>
        <source>환경설정</source>
        <translation type="unfinished">Settings</translation>
    </message>
    <message>
        <source>일반관리</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table관리자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL Script </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session관리자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 그리드 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장</source>
        <translation type="unfinished">Save</translation>
    </message>
    <message>
        <source>닫 기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(다시 시작시 적용)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>화면 폰트 설정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>화면 폰트예</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>출력 폰트 설정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>출력 폰트예</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XP Style Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(XP이상에서 재 시작시 적용)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시작시 Connect창 열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>마지막 연결로 자동 연결</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 분</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DBMS Connection Timeout Setting(0:Polling 안함, 60:60분 간격으로 DB Connect Polling)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect 유지 Polling Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database Connect 화면</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>한번도 Database에 연결하지 않았습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테마</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>회  색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>진회색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>하늘색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>오피스2003색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>원도우비스타</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>사용자정의색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   없음       </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>화면크기 최대화</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>종료시 확인</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DB-Link 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main 화면</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시작시 화면크기 최대화</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>신규세션 자동열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>없음</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>마우스휠 수크롤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>행</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Child 화면(기능 화면)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoCommit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No AutoCommit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결시 트랜젝션 모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>확인</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No AutoCommit / 종료시</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트랜젝션</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>수정모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연동 (스크롤할 때 선택한 테이블 따라가기)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary Key 순으로 정렬</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼설명 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>숫자콤마</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건수조회</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>툴버튼위치</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>좌</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>상</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>우</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>하</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>설  정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>편집기 폰트</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>편집기 높이</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>바탕색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 폴더</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> SQL 폴더 선택</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>종료시 저장 확인</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>탭 방식</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 편집기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syntax Highlighting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>예약어</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>글자색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>주석</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>원본문자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>변경문자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>추가</source>
        <translation type="unfinished">Insert</translation>
    </message>
    <message>
        <source>삭제</source>
        <translation type="unfinished">Delete</translation>
    </message>
    <message>
        <source>편집</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>사용방법 : &quot;원본문자&quot;를 입력하고 Spacebar를 치면 &quot;변경문자&quot;로 자동으로 바뀐다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 자동완성 (코드 등록)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼 주석 생성</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼 한 줄씩 정렬</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>수정 모드로 실행</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>실행중 화면 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plan Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>자동완성 지연시간</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 자동완성에 시노님 포함</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>프로그램 코드 변환</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 생성 / 실행</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>자동 새로고침 간격 (초)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트랜잭션 경과 1 (초)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트랜잭션 경과 2 (초)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트랜잭션 경과 3 (초)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>트랜잭션 경과 4 (배)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock 로그 자동 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시트당 행 수 (최대 60000)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>완료 후 창 닫기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel 다운로드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>기본색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터그리드의 칼럼 최대 길이</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼길이 자동맞춤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>그리드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>코드 목록을 저장하지 못했습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>설정 파일을 저장하지 못했습니다.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건</source>
        <translation type="unfinished">rows</translation>
    </message>
</context>
<context>
    <name>quarn::SqlEditor</name>
    <message>
        <source>편집탭 추가</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>편집탭 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택영역삭제 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>한줄삭제 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택영역 모드</source>
        <translation type="unfinished">Selection Mode</translation>
    </message>
    <message>
        <source>라인북마크</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>라인북마크 가기(Goto)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>번</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>뒤 [Backword]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>앞 [Forword]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 WordWrap  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 자동완성 (Shift+Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼   럼 자동완성 (Ctrl+Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>예약어 자동완성 (Shift+Ctrl+Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>코   드 자동완성 (Ctrl+B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재 SQL문 지우기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재 SQL문으로 새 SQL창 열기</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::SqlFilePage</name>
    <message>
        <source>SQL화일을 드래그 앤 드롭하여 열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>큰아이콘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>아이콘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>간단히</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>자세히</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::SqlHistoryDialog</name>
    <message>
        <source>SQL 문장 실행이력 불러오기 (Ctrl+R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문을 SQL Script로 가져오기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>추가</source>
        <translation type="unfinished">Insert</translation>
    </message>
    <message>
        <source>선택된 SQL문을 SQL Script로 추가하기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>닫기</source>
        <translation type="unfinished">Close</translation>
    </message>
</context>
<context>
    <name>quarn::SqlHistoryView</name>
    <message>
        <source>연결 서버별 필터링</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 검색</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>전체 기간</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>오늘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>최근 7일</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>최근 30일</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>삭제</source>
        <translation type="unfinished">Delete</translation>
    </message>
    <message>
        <source>선택된 SQL문 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>복사</source>
        <translation type="unfinished">Copy</translation>
    </message>
    <message>
        <source>클립보드로 복사</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>바꾸기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 SQL문을 Script창으로 바꾸기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>추가</source>
        <translation type="unfinished">Insert</translation>
    </message>
    <message>
        <source>선택된 SQL문 추가하기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 WordWrap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이전 SQL문</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>순번</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>연결 서버</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>사용일자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재 SQL문 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   현재 SQL문을 삭제하겠습니까 ?   </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::SqlPlusWindow</name>
    <message>
        <source>Oracle SQL*Plus 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Plus 열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Plus 닫기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*PLUS Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Plus 탭은 %1개까지 열 수 있습니다. 열린 탭을 모두 닫으면 다시 1번부터 엽니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*Plus %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL*PLUS

프로그램이 인스톨 되지 않았습니다</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택된 문장 실행 (F6)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>모든 문장 실행 (F7)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PL/SQL 컴파일 or 실행(F8)|선택된 문장이나 전체 PL/SQL 컴파일 or 실행</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLAN 실행 (F9)|커서가 있는 문장이나 선택된 문장의 PLAN 실행</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장</source>
        <translation type="unfinished">Save</translation>
    </message>
    <message>
        <source>SQL파일 저장 (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>다른이름으로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>편집탭 추가</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>새 SQL창 열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>편집탭 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현재 SQL창 닫기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파라메터값입력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파라메터값입력 (Ctrl+P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 실행취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>실행 소요 시간(시:분:초.1/100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 Enter값 적용</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>수정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>조회</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>수정 모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>조회 모드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CachedUpdate 모드에서 수정후 데이타베이스로 저장(단순 SELECT만 저장 할 수 있음)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건수</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건수조회이면 총 레코드 건수, 아니면 Fetched건수</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(건)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>콤마</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>숫자 칼럼 콤마</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>틀고정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>현 칼럼에서 틀고정</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>길이</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼길이 자동맞춤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터 모두 가져오기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 백그라운드로 데이터 모두 가져오기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문을 저장 하겠습니까 ? </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문을 저장 하겠습니까 ? <byte value="xd"/><byte value="xd"/>(Yes : 저장 선택, No : 모두 취소)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 파일 Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일이 없습니다.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL파일 읽기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일 열기(새 탭에...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일 열기(현재 탭에 바꾸기...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일 열기(현재 탭에 붙이기...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일 열기(최후 작성 화일...)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>다른 SQL파일로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>인코딩</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일을 저장할 수 없습니다.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 복사</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>새 테이블 이름</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>새창</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터를 새창으로 열기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>닫기</source>
        <translation type="unfinished">Close</translation>
    </message>
    <message>
        <source>줄 이동</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>줄 번호</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL문 출력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL 결과 출력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>작업오류</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>출력할 자료가 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>질의결과 서식출력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL실행 에라</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataBase에 연결되지 않았습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택 에라</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>선택한 오브젝트가 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>닫  기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일이 이미 있습니다. 바꾸시겠습니까?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>출력</source>
        <translation type="unfinished">Print</translation>
    </message>
    <message>
        <source>서식 출력</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>모두 클립보드로 복사</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 스크립트 모두 삭제</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>화일로 저장</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::sqltool</name>
    <message>
        <source>1 row %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Role created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedure created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synonym created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type body created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package body created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table altered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index altered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence altered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User altered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Index dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synonym dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procedure dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table truncated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comment created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant succeeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revoke succeeded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commit complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rollback complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Savepoint created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session altered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PL/SQL procedure successfully completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statement processed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-e needs an SQL text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-f needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 needs a value (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument %1 (SQL goes after -e)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CONNECT must be user[/password]@target, e.g. scott@embedded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no target after &apos;@&apos; in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no user name in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no password given, no terminal to ask on, and QUARN_PASSWORD is not set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1.%2: no such object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--ddl: the type after &apos;:&apos; is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--ddl: expected OWNER.NAME[:TYPE], got %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--export takes exactly one query (-e or -f), %1 given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown export format %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--sheet-rows needs a positive number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 rows written to %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SP2-0265: serveroutput must be set to ON or OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SP2-0547: size option %1 out of range (2000 through 1000000)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SP2-0158: unknown SET SERVEROUTPUT option &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::sqltool::SqlRunner</name>
    <message>
        <source> in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR at line %1, column %2 (offset %3)%4:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR in the statement at line %1%2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no rows selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command not supported here, ignored: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer</name>
    <message>
        <source>D B  서 버</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 이름</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>작 성  일 자</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 타입</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블공간명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 설명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 명세서</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DB 서버</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>일 자 :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 크기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>레코드 건 수</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ConvertingWriter</name>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::DataSetSource</name>
    <message>
        <source>DataSet 프로퍼티가 설정되어 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataSet이 열려 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장 중에 DataSet이 닫혔습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::DocxWriter</name>
    <message>
        <source>%1번째 칼럼명에 문서에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: 문서에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportDialog</name>
    <message>
        <source>파일로 저장... </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Owner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>읽은 데이터</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일 타입</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MS Excel (대량 파일로 저장)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MS Excel (소량 화면에 보기)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MS Excel 쉼표분리(CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQLite (.sqlite)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MS Word (DOC)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTML Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML Table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel 2007~2019 (.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel 97~2003 (.xls, LibreOffice 변환)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>건씩 이어받기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel화면 진행 과정 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Word화면 보기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>세로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>가로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.doc (LibreOffice 변환)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table Line 표함</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Table 넓이 100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장할 파일을 선택하세요</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일선택</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>제목저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼명 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>문자집합</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>저장할 파일타입, 파일명, 타이틀 여부를 선택하고 실행시작 하세요!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>완료 후 창 닫기</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>이전으로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>다음으로</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>닫기</source>
        <translation type="unfinished">Close</translation>
    </message>
    <message>
        <source>파일로 저장(Ver 3.0)...(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블 익스포트(Ver 3.0)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQL Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>실행시작</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>파일로 저장</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>로 저장중...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>확인</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>   %1 파일로 바꾸시겠습니까 ?   </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataSet 프로퍼티가 설정되어 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>시작시간 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>처리건수 : %1 / %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>경과시간 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>소요시간 : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>로 저장 완료</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>로 저장 취소</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>로 저장 실패</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportJob</name>
    <message>
        <source>저장할 데이터가 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 칼럼이 결과에 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1건 처리 후 취소되었습니다. %2 파일은 바뀌지 않았습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::ExportWriter</name>
    <message>
        <source>%1 파일의 확장자로 저장 형식을 알 수 없습니다 (.xlsx, .xls, .csv, .sqlite, .docx, .doc, .htm, .xml).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::HtmlWriter</name>
    <message>
        <source>%1번째 레코드 %2 칼럼: 이 형식에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::OfficeConverter</name>
    <message>
        <source>LibreOffice(soffice)가 설치되어 있지 않습니다. .xls와 .doc는 .xlsx와 .docx를 LibreOffice로 변환하여 만듭니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>임시 폴더를 만들 수 없습니다: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 을(를) 실행할 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LibreOffice가 %1초 안에 변환을 끝내지 못했습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LibreOffice가 파일을 변환하지 못했습니다(종료 코드 %1). %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::SqliteWriter</name>
    <message>
        <source>%1 데이터베이스를 열 수 없습니다</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 데이터베이스를 읽을 수 없습니다</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%2 에 %1 테이블이 이미 있습니다. 다른 제목을 쓰거나 기존 테이블에 추가하도록 선택하세요.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 테이블에 레코드를 추가할 수 없습니다</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 레코드</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>데이터베이스가 열려 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 을(를) 닫을 수 없습니다</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 실패</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>메모리 부족</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::StagedFile</name>
    <message>
        <source>파일명이 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 은(는) 폴더입니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 폴더에 쓸 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 파일을 바꿀 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::StatementSource</name>
    <message>
        <source>데이터베이스에 연결되어 있지 않습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>레코드를 돌려주는 SQL이 아닙니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TableDefinition</name>
    <message>
        <source>순번</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼 럼 명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>칼럼설명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>타입</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Null?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>제약조건</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>인덱스</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>초기값</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블명</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>테이블설명</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TextSink</name>
    <message>
        <source>%1 문자집합을 사용할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::TextWriterBase</name>
    <message>
        <source>%1 파일을 쓸 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: &quot;%3&quot; 문자는 %4 문자집합으로 저장할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::XlsxWriter</name>
    <message>
        <source>한 시트에는 칼럼을 16384개까지만 넣을 수 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 통합 문서를 만들 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1번째 레코드 %2 칼럼: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>통합 문서가 시작되지 않았습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 시트를 추가할 수 없습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>quarn::transfer::XmlWriter</name>
    <message>
        <source>%1번째 레코드 %2 칼럼: XML에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 파일을 쓸 수 없습니다: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>제목 또는 칼럼명에 XML에 넣을 수 없는 제어 문자가 있습니다.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
