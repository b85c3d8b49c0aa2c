/* The grammar of model text: the new and the old syntax of .xta/.ta models,
 * the texts of the elements of an XML model, expressions and property
 * lists.  The parser builds nothing itself: its actions report every
 * construct, postfix, to the builder in activeBuilder.  A start token from
 * the entry point selects the part of the grammar to parse.
 */

%code requires {
#include "nta/builder.hh"
#include "nta/common.hh"
#include "nta/position.hh"
#include "nta/xtaparser_internal.hh"
}

%code provides {
int nta_lex();
}

%{
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "nta/builder.hh"
#include "nta/common.hh"
#include "nta/keywords.hh"
#include "nta/position.hh"
#include "nta/positiontracker.hh"
#include "nta/typeexception.hh"
#include "nta/xtaparser.hh"
#include "nta/xtaparser_internal.hh"

using namespace NTA;
using namespace NTA::Constants;

/* The stack holds at most 200 entries and never grows. */
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

/* A reduced symbol spans its symbols; an empty one is the empty range at
 * the end of the symbol before it. */
#define YYLLOC_DEFAULT(Current, Rhs, N)                                 \
  do                                                                    \
  {                                                                     \
    if (N)                                                              \
    {                                                                   \
      (Current).start = YYRHSLOC(Rhs, 1).start;                         \
      (Current).end = YYRHSLOC(Rhs, N).end;                             \
    }                                                                   \
    else                                                                \
    {                                                                   \
      (Current).start = YYRHSLOC(Rhs, 0).end;                           \
      (Current).end = YYRHSLOC(Rhs, 0).end;                             \
    }                                                                   \
  } while (0)

namespace NTA
{
  ParserBuilder* activeBuilder = nullptr;
  int startToken = 0;
}

static void nta_error(const char* msg);
static void oldProcBegin(const NTA::position_t& p, const char* name);
static void oldProcEnd(const NTA::position_t& p);

/* Open dimensions given by a type in the current array declarator. */
static int arrayIndexTypes = 0;
/* Source location of the last complete transition of the current list. */
static char lastSourceName[MAXLEN];

/* What this parse has begun and not yet ended.  A syntax error can make the
 * recovery skip the end of a function, a block, a loop over a range, an
 * edge or a template; they are ended, innermost first, before anything
 * that cannot lie inside them, so the builder always sees properly nested
 * reports. */
static bool functionOpen = false;
static bool templateOpen = false;
static bool edgeOpen = false;
static char edgeSource[MAXLEN];
static char edgeTarget[MAXLEN];

/* An open block or loop over a range, innermost last. */
struct Scope
{
  bool iteration;
  char name[MAXLEN];
};
static std::vector<Scope> scopes;

static position_t span(const position_t& first, const position_t& last)
{
  return position_t(first.start, last.end);
}

static void setSpan(const position_t& p)
{
  activeBuilder->setPosition(p.start, p.end);
}

/* A fault that the builder finds in one report is recorded as an error at
 * that report's span, and the parse goes on. */
#define CALL(P, X)                                                      \
  do                                                                    \
  {                                                                     \
    setSpan(P);                                                         \
    try                                                                 \
    {                                                                   \
      activeBuilder->X;                                                 \
    }                                                                   \
    catch (TypeException& te)                                           \
    {                                                                   \
      activeBuilder->handleError(std::string(te.what()));               \
    }                                                                   \
  } while (0)

static void setName(char* dst, const char* src);

static int openScope(bool iteration, const char* name)
{
  Scope s;
  s.iteration = iteration;
  setName(s.name, name);
  scopes.push_back(s);
  return static_cast<int>(scopes.size()) - 1;
}

/* Ends the scopes above the given depth. */
static void closeScopes(size_t depth, const position_t& p)
{
  while (scopes.size() > depth)
  {
    Scope s = scopes.back();
    scopes.pop_back();
    if (s.iteration)
      CALL(p, iterationEnd(s.name));
    else
      CALL(p, blockEnd());
  }
}

/* The end of the scope opened as index, and of any left open inside it. */
static void endScope(int index, const position_t& p)
{
  if (index < 0 || static_cast<size_t>(index) >= scopes.size())
    return;
  closeScopes(index, p);
}

static void endFunction(const position_t& p)
{
  closeScopes(0, p);
  functionOpen = false;
  CALL(p, declFuncEnd());
}

static void closeFunction(const position_t& p)
{
  if (functionOpen)
    endFunction(p);
}

static void closeEdge(const position_t& p)
{
  if (edgeOpen)
  {
    edgeOpen = false;
    CALL(p, procEdgeEnd(edgeSource, edgeTarget));
  }
}

static void beginEdge(const position_t& p, const char* source,
                      const char* target, bool controllable)
{
  closeEdge(p);
  CALL(p, procEdgeBegin(source, target, controllable));
  edgeOpen = true;
  setName(edgeSource, source);
  setName(edgeTarget, target);
}

static void endEdge(const position_t& p)
{
  closeEdge(p);
}

static void endTemplate(const position_t& p)
{
  closeFunction(p);
  closeEdge(p);
  templateOpen = false;
  CALL(p, procEnd());
}

static void closeAll(const position_t& p)
{
  closeFunction(p);
  closeScopes(0, p);
  if (templateOpen)
    endTemplate(p);
}

static void setName(char* dst, const char* src)
{
  size_t n = strnlen(src, MAXLEN - 1);
  std::memmove(dst, src, n);
  dst[n] = '\0';
}
%}

%define api.prefix {nta_}
%define api.location.type {NTA::position_t}
%define parse.error custom
%locations
%expect 1

%union {
  char string[NTA::MAXLEN];
  int number;
  NTA::ParserBuilder::PREFIX prefix;
  NTA::Constants::kind_t kind;
  bool flag;
}

/* The named tokens, in the order of their codes (from 258). */
%token T_ASSIGNMENT T_ASSPLUS T_ASSMINUS T_ASSMULT T_ASSDIV T_ASSMOD
%token T_ASSOR T_ASSAND T_ASSXOR T_ASSLSHIFT T_ASSRSHIFT
%token T_EXCLAM T_INCREMENT T_DECREMENT T_PLUS T_MINUS T_MULT T_DIV
%token T_INF T_SUP T_MOD T_OR T_XOR T_LSHIFT T_RSHIFT
%token T_BOOL_AND T_BOOL_OR T_KW_AND T_KW_OR T_KW_IMPLY T_KW_NOT
%token T_FORALL T_EXISTS T_LT T_LEQ T_EQ T_NEQ T_GEQ T_GT
%token T_FOR T_WHILE T_DO T_BREAK T_CONTINUE T_SWITCH T_IF T_ELSE
%token T_CASE T_DEFAULT T_RETURN T_ASSERT T_PRIORITY
%token T_TYPEDEF T_STRUCT T_CONST T_OLDCONST T_URGENT T_BROADCAST
%token T_TRUE T_FALSE T_META T_SYSTEM T_PROCESS T_STATE T_COMMIT T_BUCHI
%token T_INIT T_TRANS T_SELECT T_GUARD T_SYNC T_ASSIGN T_BEFORE T_AFTER
%token T_PROGRESS T_ARROW T_UNCONTROL_ARROW T_DEADLOCK
%token T_EF T_EG T_AF T_AG T_LEADSTO T_RESULTSET T_EF2 T_EG2 T_AF2 T_AG2
%token T_CONTROL T_MIN_START T_MAX_START T_CONTROL_T T_ERROR
%token <string> T_ID T_TYPENAME
%token <number> T_NAT
%token T_BOOL T_INT T_CHAN T_CLOCK T_VOID T_SCALAR
/* Start tokens: the first token of a text names the part to parse. */
%token T_NEW T_NEW_DECLARATION T_NEW_LOCAL_DECL T_NEW_INST T_NEW_SYSTEM
%token T_NEW_PARAMETERS T_NEW_INVARIANT T_NEW_GUARD T_NEW_SYNC
%token T_NEW_ASSIGN T_NEW_SELECT
%token T_OLD T_OLD_DECLARATION T_OLD_LOCAL_DECL T_OLD_INST
%token T_OLD_PARAMETERS T_OLD_INVARIANT T_OLD_GUARD T_OLD_ASSIGN
%token T_PROPERTY T_EXPRESSION

/* Operator precedence, loosest first. */
%left T_LEADSTO
%right T_FORALL T_EXISTS T_AF T_AG T_EF T_EG T_AF2 T_AG2 T_EF2 T_EG2 'A' 'U' 'W'
%left T_KW_OR T_KW_IMPLY
%left T_KW_AND
%right T_KW_NOT
%right T_ASSIGNMENT T_ASSPLUS T_ASSMINUS T_ASSMULT T_ASSDIV T_ASSMOD T_ASSOR T_ASSAND T_ASSXOR T_ASSLSHIFT T_ASSRSHIFT
%right '?' ':'
%left T_BOOL_OR
%left T_BOOL_AND
%left T_OR
%left T_XOR
%left '&'
%left T_EQ T_NEQ
%left T_LT T_LEQ T_GEQ T_GT
%left T_MAX T_MIN
%left T_LSHIFT T_RSHIFT
%left T_PLUS T_MINUS
%left T_MULT T_DIV T_MOD
%right T_EXCLAM T_INCREMENT T_DECREMENT UOPERATOR
%left '(' ')' '[' ']' '.' '\''

%token ';' ',' '{' '}' '\n'

%type <string> Id NonTypeId
%type <number> ParameterList OptionalInstanceParameterList FieldInitList
%type <number> FieldDeclList FieldDecl FieldDeclIdList ArgList SimpleIdList
%type <prefix> TypePrefix
%type <kind> AssignOp UnaryOp
%type <flag> VarInit

%start Root

%%

Root
        : T_NEW XTA
          { closeAll(@2); CALL(@2, done()); }
        | T_NEW_DECLARATION Declarations
        | T_NEW_LOCAL_DECL ProcLocalDeclList
        | T_NEW_INST Declarations
        | T_NEW_SYSTEM XTA
        | T_NEW_PARAMETERS ParameterList
        | T_NEW_INVARIANT Expression
        | T_NEW_SELECT SelectList
        | T_NEW_GUARD Expression
          { CALL(@2, procGuard()); }
        | T_NEW_SYNC SyncExpr
        | T_NEW_ASSIGN ExprList
          { CALL(@2, procUpdate()); }
        | T_OLD OldXTA
          { closeAll(@2); CALL(@2, done()); }
        | T_OLD_DECLARATION OldDeclaration
        | T_OLD_LOCAL_DECL OldVarDeclList
        | T_OLD_INST Instantiations
        | T_OLD_PARAMETERS OldProcParamList
        | T_OLD_INVARIANT OldInvariant
        | T_OLD_GUARD OldGuardList
          { CALL(@2, procGuard()); }
        | T_OLD_ASSIGN ExprList
          { CALL(@2, procUpdate()); }
        | T_PROPERTY PropertyList
        | T_EXPRESSION Expression
        ;

/* Global declarations, instantiations and the system (new syntax). */

XTA
        : Declarations System
        ;

Declarations
        : %empty
        | Declarations FunctionDecl
        | Declarations VariableDecl
        | Declarations TypeDecl
        | Declarations ProcDecl
        | Declarations BeforeUpdateDecl
        | Declarations AfterUpdateDecl
        | Declarations Instantiation
        | Declarations PriorityDecl
        | error ';'
          { closeAll(@$); }
        ;

BeforeUpdateDecl
        : T_BEFORE '{' ExprList '}'
          { CALL(@3, beforeUpdate()); }
        ;

AfterUpdateDecl
        : T_AFTER '{' ExprList '}'
          { CALL(@3, afterUpdate()); }
        ;

Instantiations
        : %empty
        | Instantiations Instantiation
        | error ';'
          { closeAll(@$); }
        ;

Instantiation
        : NonTypeId[name] OptionalInstanceParameterList[params] T_ASSIGNMENT
          NonTypeId[templ] '('
          { CALL(span(@name, @templ),
                 instantiationBegin($name, $params, $templ)); }
          ArgList[args] ')' ';'
          { CALL(@$, instantiationEnd($name, $params, $templ, $args)); }
        ;

OptionalInstanceParameterList
        : %empty
          { $$ = 0; }
        | '(' ')'
          { $$ = 0; }
        | '(' ParameterList ')'
          { $$ = $2; }
        ;

PriorityDecl
        : T_CHAN T_PRIORITY ChannelList ';'
        | T_CHAN T_PRIORITY error ';'
        ;

ChannelList
        : ChanElement
        | ChannelList ',' ChanElement
        | ChannelList ChanLessThan ChanElement
        ;

ChanLessThan
        : T_LT
          { CALL(@$, incChanPriority()); }
        ;

ChanElement
        : ChanExpression
          { CALL(@$, chanPriority()); }
        | T_DEFAULT
          { CALL(@$, defaultChanPriority()); }
        ;

ChanExpression
        : NonTypeId
          { CALL(@$, exprId($1)); }
        | ChanExpression '[' Expression ']'
          { CALL(@$, exprArray()); }
        ;

System
        : SysDecl Progress
        ;

SysDecl
        : T_SYSTEM ProcessList ';'
        | T_SYSTEM error ';'
        ;

ProcessList
        : NonTypeId
          { CALL(@$, process($1)); }
        | ProcessList ',' NonTypeId
          { CALL(@3, process($3)); }
        | ProcessList ProcLessThan NonTypeId
          { CALL(@3, process($3)); }
        ;

ProcLessThan
        : T_LT
          { CALL(@$, incProcPriority()); }
        ;

Progress
        : %empty
        | T_PROGRESS '{' ProgressMeasureList '}'
        ;

ProgressMeasureList
        : %empty
        | ProgressMeasureList Expression ':' Expression ';'
          { CALL(span(@2, @4), declProgress(true)); }
        | ProgressMeasureList Expression ';'
          { CALL(@2, declProgress(false)); }
        ;

/* Functions, parameters, blocks and statements. */

FunctionDecl
        : Type Id OptionalParameterList '{'
          {
            closeFunction(span(@1, @4));
            closeScopes(0, span(@1, @4));
            CALL(span(@1, @2), declFuncBegin($2));
            functionOpen = true;
          }
          BlockLocalDeclList StatementList '}'
          {
            if (functionOpen)
              endFunction(@8);
          }
        ;

OptionalParameterList
        : '(' ')'
        | '(' ParameterList ')'
        | '(' error ')'
        ;

ParameterList
        : Parameter
          { $$ = 1; }
        | ParameterList ',' Parameter
          { $$ = $1 + 1; }
        ;

Parameter
        : Type '&' NonTypeId ArrayDecl
          { CALL(@$, declParameter($3, true)); }
        | Type NonTypeId ArrayDecl
          { CALL(@$, declParameter($2, false)); }
        ;

Block
        : '{'
          {
            CALL(@1, blockBegin());
            $<number>$ = openScope(false, "");
          }
          BlockLocalDeclList StatementList '}'
          { endScope($<number>2, span(@2, @4)); }
        ;

BlockLocalDeclList
        : %empty
        | BlockLocalDeclList VariableDecl
        | BlockLocalDeclList TypeDecl
        ;

StatementList
        : %empty
        | StatementList Statement
        | StatementList error ';'
        ;

Statement
        : Block
        | ';'
          { CALL(@$, emptyStatement()); }
        | Expression ';'
          { CALL(@$, exprStatement()); }
        | T_FOR '(' ExprList ';' ExprList ';' ExprList ')'
          { CALL(span(@1, @8), forBegin()); }
          Statement
          { CALL(@9, forEnd()); }
        | T_FOR '(' Id ':' Type ')'
          {
            CALL(span(@1, @6), iterationBegin($3));
            $<number>$ = openScope(true, $3);
          }
          Statement
          { endScope($<number>7, @7); }
        | T_FOR '(' error ')' Statement
        | T_WHILE '('
          { CALL(span(@1, @2), whileBegin()); }
          ExprList ')' Statement
          { CALL(span(@3, @4), whileEnd()); }
        | T_WHILE '(' error ')' Statement
        | T_DO
          { CALL(@1, doWhileBegin()); }
          Statement T_WHILE '(' ExprList ')' ';'
          { CALL(span(@2, @7), doWhileEnd()); }
        | T_IF '('
          { CALL(span(@1, @2), ifBegin()); }
          ExprList ')' Statement ElsePart
        | T_BREAK ';'
          { CALL(@$, breakStatement()); }
        | T_CONTINUE ';'
          { CALL(@$, continueStatement()); }
        | T_SWITCH '(' ExprList ')'
          { CALL(span(@1, @4), switchBegin()); }
          '{' SwitchCaseList '}'
          { CALL(span(@5, @7), switchEnd()); }
        | T_RETURN Expression ';'
          { CALL(@$, returnStatement(true)); }
        | T_RETURN ';'
          { CALL(@$, returnStatement(false)); }
        | T_ASSERT Expression ';'
          { CALL(span(@1, @2), assertStatement()); }
        ;

ElsePart
        : %empty
          { CALL(position_t(), ifEnd(false)); }
        | T_ELSE
          { CALL(@1, ifElse()); }
          Statement
          { CALL(@2, ifEnd(true)); }
        ;

SwitchCaseList
        : SwitchCase
        | SwitchCaseList SwitchCase
        ;

SwitchCase
        : T_CASE Expression ':'
          { CALL(span(@1, @3), caseBegin()); }
          StatementList
          { CALL(@4, caseEnd()); }
        | T_CASE error ':'
          { CALL(span(@1, @3), caseBegin()); }
          StatementList
          { CALL(@4, caseEnd()); }
        | T_DEFAULT ':'
          { CALL(span(@1, @2), defaultBegin()); }
          StatementList
          { CALL(@3, defaultEnd()); }
        | T_DEFAULT error ':'
          { CALL(span(@1, @3), defaultBegin()); }
          StatementList
          { CALL(@4, defaultEnd()); }
        ;

/* Declarations of variables and types. */

VariableDecl
        : Type DeclIdList ';'
          { CALL(@$, typePop()); }
        ;

DeclIdList
        : DeclId
        | DeclIdList ',' DeclId
        ;

DeclId
        : Id
          { CALL(@1, typeDuplicate()); }
          ArrayDecl VarInit
          { CALL(@$, declVar($1, $4)); }
        ;

VarInit
        : %empty
          { $$ = false; }
        | T_ASSIGNMENT Initializer
          { $$ = true; }
        ;

Initializer
        : Expression
        | '{' FieldInitList '}'
          { CALL(@$, declInitialiserList($2)); }
        ;

FieldInitList
        : FieldInit
          { $$ = 1; }
        | FieldInitList ',' FieldInit
          { $$ = $1 + 1; }
        ;

FieldInit
        : Id ':' Initializer
          { CALL(@$, declFieldInit($1)); }
        | Initializer
          { CALL(@$, declFieldInit("")); }
        ;

/* The count of open index types belongs to one declarator: a record type
 * inside an index type has declarators of its own, so the count of the
 * enclosing declarator is kept aside while they are read. */
ArrayDecl
        : {
            $<number>$ = arrayIndexTypes;
            arrayIndexTypes = 0;
          }
          ArrayDecl2
          { arrayIndexTypes = $<number>1; }
        ;

ArrayDecl2
        : %empty
        | '[' Expression ']' ArrayDecl2
          { CALL(span(@1, @3), typeArrayOfSize(arrayIndexTypes)); }
        | '[' Type ']'
          { arrayIndexTypes++; }
          ArrayDecl2
          {
            CALL(span(@1, @3), typeArrayOfType(arrayIndexTypes));
            arrayIndexTypes--;
          }
        | '[' error ']' ArrayDecl2
        ;

TypeDecl
        : T_TYPEDEF Type TypeIdList ';'
          { CALL(@$, typePop()); }
        | T_TYPEDEF error ';'
        ;

TypeIdList
        : TypeId
        | TypeIdList ',' TypeId
        ;

TypeId
        : Id
          { CALL(@1, typeDuplicate()); }
          ArrayDecl
          { CALL(@$, declTypeDef($1)); }
        ;

/* Types and names. */

Type
        : T_TYPENAME
          { CALL(@$, typeName(ParserBuilder::PREFIX_NONE, $1)); }
        | TypePrefix T_TYPENAME
          { CALL(@$, typeName($1, $2)); }
        | T_STRUCT '{' FieldDeclList '}'
          { CALL(@$, typeStruct(ParserBuilder::PREFIX_NONE, $3)); }
        | TypePrefix T_STRUCT '{' FieldDeclList '}'
          { CALL(@$, typeStruct($1, $4)); }
        | T_STRUCT '{' error '}'
          { CALL(@$, typeStruct(ParserBuilder::PREFIX_NONE, 0)); }
        | TypePrefix T_STRUCT '{' error '}'
          { CALL(@$, typeStruct($1, 0)); }
        | T_BOOL
          { CALL(@$, typeBool(ParserBuilder::PREFIX_NONE)); }
        | TypePrefix T_BOOL
          { CALL(@$, typeBool($1)); }
        | T_INT
          { CALL(@$, typeInt(ParserBuilder::PREFIX_NONE)); }
        | TypePrefix T_INT
          { CALL(@$, typeInt($1)); }
        | T_INT '[' Expression ',' Expression ']'
          { CALL(@$, typeBoundedInt(ParserBuilder::PREFIX_NONE)); }
        | TypePrefix T_INT '[' Expression ',' Expression ']'
          { CALL(@$, typeBoundedInt($1)); }
        | T_CHAN
          { CALL(@$, typeChannel(ParserBuilder::PREFIX_NONE)); }
        | TypePrefix T_CHAN
          { CALL(@$, typeChannel($1)); }
        | T_CLOCK
          { CALL(@$, typeClock()); }
        | T_VOID
          { CALL(@$, typeVoid()); }
        | T_SCALAR '[' Expression ']'
          { CALL(@$, typeScalar(ParserBuilder::PREFIX_NONE)); }
        | TypePrefix T_SCALAR '[' Expression ']'
          { CALL(@$, typeScalar($1)); }
        ;

TypePrefix
        : T_URGENT
          { $$ = ParserBuilder::PREFIX_URGENT; }
        | T_BROADCAST
          { $$ = ParserBuilder::PREFIX_BROADCAST; }
        | T_URGENT T_BROADCAST
          { $$ = ParserBuilder::PREFIX_URGENT_BROADCAST; }
        | T_CONST
          { $$ = ParserBuilder::PREFIX_CONSTANT; }
        | T_META
          { $$ = ParserBuilder::PREFIX_META; }
        ;

FieldDeclList
        : FieldDecl
          { $$ = $1; }
        | FieldDeclList FieldDecl
          { $$ = $1 + $2; }
        ;

FieldDecl
        : Type FieldDeclIdList ';'
          {
            $$ = $2;
            CALL(@$, typePop());
          }
        ;

FieldDeclIdList
        : FieldDeclId
          { $$ = 1; }
        | FieldDeclIdList ',' FieldDeclId
          { $$ = $1 + 1; }
        ;

FieldDeclId
        : Id
          { CALL(@1, typeDuplicate()); }
          ArrayDecl
          { CALL(@$, structField($1)); }
        ;

Id
        : NonTypeId
        | T_TYPENAME
          { setName($$, $1); }
        ;

NonTypeId
        : T_ID
          { setName($$, $1); }
        | 'A'
          { setName($$, "A"); }
        | 'U'
          { setName($$, "U"); }
        | 'W'
          { setName($$, "W"); }
        | T_INF
          { setName($$, "inf"); }
        | T_SUP
          { setName($$, "sup"); }
        ;

/* Expressions. */

ExprList
        : Expression
        | ExprList ',' Expression
          { CALL(@$, exprComma()); }
        ;

Expression
        : T_FALSE
          { CALL(@$, exprFalse()); }
        | T_TRUE
          { CALL(@$, exprTrue()); }
        | T_NAT
          { CALL(@$, exprNat($1)); }
        | NonTypeId
          { CALL(@$, exprId($1)); }
        | Expression '('
          { CALL(span(@1, @2), exprCallBegin()); }
          ArgList ')'
          { CALL(@$, exprCallEnd($4)); }
        | Expression '('
          { CALL(span(@1, @2), exprCallBegin()); }
          error ')'
          { CALL(@$, exprCallEnd(0)); }
        | Expression '[' Expression ']'
          { CALL(@$, exprArray()); }
        | Expression '[' error ']'
          { CALL(@$, exprFalse()); }
        | '(' Expression ')'
        | '(' error ')'
          { CALL(@$, exprFalse()); }
        | Expression T_INCREMENT
          { CALL(@$, exprPostIncrement()); }
        | T_INCREMENT Expression
          { CALL(@$, exprPreIncrement()); }
        | Expression T_DECREMENT
          { CALL(@$, exprPostDecrement()); }
        | T_DECREMENT Expression
          { CALL(@$, exprPreDecrement()); }
        | UnaryOp Expression %prec UOPERATOR
          { CALL(@$, exprUnary($1)); }
        | Expression T_LT Expression
          { CALL(@$, exprBinary(LT)); }
        | Expression T_LEQ Expression
          { CALL(@$, exprBinary(LE)); }
        | Expression T_EQ Expression
          { CALL(@$, exprBinary(EQ)); }
        | Expression T_NEQ Expression
          { CALL(@$, exprBinary(NEQ)); }
        | Expression T_GT Expression
          { CALL(@$, exprBinary(GT)); }
        | Expression T_GEQ Expression
          { CALL(@$, exprBinary(GE)); }
        | Expression T_PLUS Expression
          { CALL(@$, exprBinary(PLUS)); }
        | Expression T_MINUS Expression
          { CALL(@$, exprBinary(MINUS)); }
        | Expression T_MULT Expression
          { CALL(@$, exprBinary(MULT)); }
        | Expression T_DIV Expression
          { CALL(@$, exprBinary(DIV)); }
        | Expression T_MOD Expression
          { CALL(@$, exprBinary(MOD)); }
        | Expression '&' Expression
          { CALL(@$, exprBinary(BIT_AND)); }
        | Expression T_OR Expression
          { CALL(@$, exprBinary(BIT_OR)); }
        | Expression T_XOR Expression
          { CALL(@$, exprBinary(BIT_XOR)); }
        | Expression T_LSHIFT Expression
          { CALL(@$, exprBinary(BIT_LSHIFT)); }
        | Expression T_RSHIFT Expression
          { CALL(@$, exprBinary(BIT_RSHIFT)); }
        | Expression T_BOOL_AND Expression
          { CALL(@$, exprBinary(AND)); }
        | Expression T_BOOL_OR Expression
          { CALL(@$, exprBinary(OR)); }
        | Expression '?' Expression ':' Expression
          { CALL(@$, exprInlineIf()); }
        | Expression '.' NonTypeId
          { CALL(@$, exprDot($3)); }
        | Expression '\''
          { CALL(@$, exprUnary(RATE)); }
        | T_DEADLOCK
          { CALL(@$, exprDeadlock()); }
        | Expression T_KW_IMPLY
          { CALL(@1, exprUnary(NOT)); }
          Expression
          { CALL(@3, exprBinary(OR)); }
        | Expression T_KW_AND Expression
          { CALL(@$, exprBinary(AND)); }
        | Expression T_KW_OR Expression
          { CALL(@$, exprBinary(OR)); }
        | T_KW_NOT Expression
          { CALL(@$, exprUnary(NOT)); }
        | Expression T_MIN Expression
          { CALL(@$, exprBinary(MIN)); }
        | Expression T_MAX Expression
          { CALL(@$, exprBinary(MAX)); }
        | T_FORALL '(' Id ':' Type ')'
          { CALL(span(@1, @6), exprForAllBegin($3)); }
          Expression %prec T_FORALL
          { CALL(@$, exprForAllEnd($3)); }
        | T_EXISTS '(' Id ':' Type ')'
          { CALL(span(@1, @6), exprExistsBegin($3)); }
          Expression %prec T_EXISTS
          { CALL(@$, exprExistsEnd($3)); }
        | Assignment
        | T_AF Expression
          { CALL(@$, exprUnary(AF)); }
        | T_AG Expression
          { CALL(@$, exprUnary(AG)); }
        | T_EF Expression
          { CALL(@$, exprUnary(EF)); }
        | T_AG T_MULT Expression %prec UOPERATOR
          { CALL(span(@1, @2), exprUnary(AG_R)); }
        | T_EF T_MULT Expression %prec UOPERATOR
          { CALL(span(@1, @2), exprUnary(EF_R)); }
        | T_EG Expression
          { CALL(@$, exprUnary(EG)); }
        | T_AF2 PathExpression Expression
          { CALL(@$, exprBinary(AF2)); }
        | T_AG2 PathExpression Expression
          { CALL(@$, exprBinary(AG2)); }
        | T_EF2 PathExpression Expression
          { CALL(@$, exprBinary(EF2)); }
        | T_EG2 PathExpression Expression
          { CALL(@$, exprBinary(EG2)); }
        | Expression T_LEADSTO Expression
          { CALL(@$, exprBinary(LEADSTO)); }
        | 'A' '[' Expression 'U' Expression ']'
          { CALL(@$, exprTernary(A_UNTIL, true)); }
        | 'A' '[' Expression 'W' Expression ']'
          { CALL(@$, exprTernary(A_WEAKUNTIL, true)); }
        | 'A' '{' Expression '}' '[' Expression 'U' Expression ']'
          { CALL(span(@1, @7), exprTernary(A_UNTIL, false)); }
        | 'A' '{' Expression '}' '[' Expression 'W' Expression ']'
          { CALL(span(@1, @7), exprTernary(A_WEAKUNTIL, false)); }
        ;

PathExpression
        : %empty
          { activeBuilder->exprTrue(); }
        | '{' Expression '}'
        ;

Assignment
        : Expression AssignOp Expression %prec T_ASSIGNMENT
          { CALL(@$, exprAssignment($2)); }
        ;

AssignOp
        : T_ASSIGNMENT
          { $$ = ASSIGN; }
        | T_ASSPLUS
          { $$ = ASSPLUS; }
        | T_ASSMINUS
          { $$ = ASSMINUS; }
        | T_ASSDIV
          { $$ = ASSDIV; }
        | T_ASSMOD
          { $$ = ASSMOD; }
        | T_ASSMULT
          { $$ = ASSMULT; }
        | T_ASSAND
          { $$ = ASSAND; }
        | T_ASSOR
          { $$ = ASSOR; }
        | T_ASSXOR
          { $$ = ASSXOR; }
        | T_ASSLSHIFT
          { $$ = ASSLSHIFT; }
        | T_ASSRSHIFT
          { $$ = ASSRSHIFT; }
        ;

UnaryOp
        : T_MINUS
          { $$ = MINUS; }
        | T_PLUS
          { $$ = PLUS; }
        | T_EXCLAM
          { $$ = NOT; }
        ;

ArgList
        : %empty
          { $$ = 0; }
        | Expression
          { $$ = 1; }
        | ArgList ',' Expression
          { $$ = $1 + 1; }
        ;

/* Processes (new syntax). */

ProcDecl
        : T_PROCESS Id OptionalParameterList '{'
          {
            closeAll(span(@1, @4));
            CALL(span(@1, @4), procBegin($2));
            templateOpen = true;
          }
          ProcBody '}'
          {
            if (templateOpen)
              endTemplate(span(@6, @7));
          }
        ;

ProcBody
        : ProcLocalDeclList States LocFlags Init Transitions
        ;

ProcLocalDeclList
        : %empty
        | ProcLocalDeclList FunctionDecl
        | ProcLocalDeclList VariableDecl
        | ProcLocalDeclList TypeDecl
        ;

States
        : T_STATE StateDeclList ';'
        | error ';'
          { closeFunction(@$); }
        ;

StateDeclList
        : StateDecl
        | StateDeclList ',' StateDecl
        ;

StateDecl
        : NonTypeId
          { CALL(@$, procState($1, false)); }
        | NonTypeId '{' Expression '}'
          { CALL(@$, procState($1, true)); }
        | NonTypeId '{' error '}'
          { CALL(@$, procState($1, false)); }
        ;

LocFlags
        : %empty
        | LocFlags Commit
        | LocFlags Urgent
        | LocFlags Buchi
        ;

Commit
        : T_COMMIT CStateList ';'
        | T_COMMIT error ';'
        ;

Urgent
        : T_URGENT UStateList ';'
        | T_URGENT error ';'
        ;

Buchi
        : T_BUCHI BStateList ';'
        | T_BUCHI error ';'
        ;

CStateList
        : NonTypeId
          { CALL(@$, procStateCommit($1)); }
        | CStateList ',' NonTypeId
          { CALL(@$, procStateCommit($3)); }
        ;

UStateList
        : NonTypeId
          { CALL(@$, procStateUrgent($1)); }
        | UStateList ',' NonTypeId
          { CALL(@$, procStateUrgent($3)); }
        ;

BStateList
        : NonTypeId
          { CALL(@$, procBuchi($1)); }
        | BStateList ',' NonTypeId
          { CALL(@$, procBuchi($3)); }
        ;

Init
        : T_INIT NonTypeId ';'
          { CALL(@$, procStateInit($2)); }
        | error ';'
        ;

Transitions
        : %empty
        | T_TRANS TransitionList ';'
        | T_TRANS error ';'
        ;

TransitionList
        : Transition
        | TransitionList ',' TransitionOpt
        ;

Transition
        : NonTypeId[from] T_ARROW NonTypeId[to] '{'
          { beginEdge(span(@from, @to), $from, $to, true); }
          Select Guard Sync Assign '}'
          {
            setName(lastSourceName, $from);
            endEdge(span(@from, @Sync));
          }
        | NonTypeId[from] T_UNCONTROL_ARROW NonTypeId[to] '{'
          { beginEdge(span(@from, @to), $from, $to, false); }
          Select Guard Sync Assign '}'
          {
            setName(lastSourceName, $from);
            endEdge(span(@from, @Sync));
          }
        ;

TransitionOpt
        : T_ARROW NonTypeId[to] '{'
          { beginEdge(span(@1, @to), lastSourceName, $to, true); }
          Select Guard Sync Assign '}'
          { endEdge(span(@1, @Sync)); }
        | T_UNCONTROL_ARROW NonTypeId[to] '{'
          { beginEdge(span(@1, @to), lastSourceName, $to, false); }
          Select Guard Sync Assign '}'
          { endEdge(span(@1, @Sync)); }
        | Transition
        ;

Select
        : %empty
        | T_SELECT SelectList ';'
        ;

SelectList
        : Id ':' Type
          { CALL(@$, procSelect($1)); }
        | SelectList ',' Id ':' Type
          { CALL(span(@3, @5), procSelect($3)); }
        ;

Guard
        : %empty
        | T_GUARD Expression ';'
          { CALL(@2, procGuard()); }
        | T_GUARD Expression error ';'
          { CALL(span(@2, @3), procGuard()); }
        | T_GUARD error ';'
        ;

Sync
        : %empty
        | T_SYNC SyncExpr ';'
        | T_SYNC error ';'
        ;

SyncExpr
        : Expression T_EXCLAM
          { CALL(@$, procSync(SYNC_SEND)); }
        | Expression error T_EXCLAM
          { CALL(span(@1, @2), procSync(SYNC_SEND)); }
        | Expression '?'
          { CALL(@$, procSync(SYNC_RECEIVE)); }
        | Expression error '?'
          { CALL(span(@1, @2), procSync(SYNC_RECEIVE)); }
        ;

Assign
        : %empty
        | T_ASSIGN ExprList ';'
          { CALL(@2, procUpdate()); }
        | T_ASSIGN error ';'
        ;

/* The old syntax. */

OldXTA
        : OldDeclaration Instantiations System
        ;

OldDeclaration
        : %empty
        | OldDeclaration OldVarDecl
        | OldDeclaration OldProcDecl
        ;

OldVarDecl
        : VariableDecl
        | T_OLDCONST
          { CALL(@1, typeInt(ParserBuilder::PREFIX_CONSTANT)); }
          OldConstDeclIdList ';'
          { CALL(span(@1, @3), typePop()); }
        | T_OLDCONST error ';'
        ;

OldConstDeclIdList
        : OldConstDeclId
        | OldConstDeclIdList ',' OldConstDeclId
        ;

OldConstDeclId
        : NonTypeId
          { CALL(@1, typeDuplicate()); }
          ArrayDecl Initializer
          { CALL(@$, declVar($1, true)); }
        ;

OldProcDecl
        : T_PROCESS Id OldProcParams '{'
          { oldProcBegin(span(@1, @4), $2); }
          OldProcBody '}'
          { oldProcEnd(span(@5, @6)); }
        | T_PROCESS Id OldProcParams error '{'
          { oldProcBegin(span(@1, @5), $2); }
          OldProcBody '}'
          { oldProcEnd(span(@6, @7)); }
        | T_PROCESS Id error '{'
          { oldProcBegin(span(@1, @4), $2); }
          OldProcBody '}'
          { oldProcEnd(span(@5, @6)); }
        | T_PROCESS error '{'
          { oldProcBegin(span(@1, @3), "_"); }
          OldProcBody '}'
          { oldProcEnd(span(@4, @5)); }
        | T_PROCESS Id '{'
          { oldProcBegin(span(@1, @3), $2); }
          OldProcBody '}'
          { oldProcEnd(span(@4, @5)); }
        ;

OldProcParams
        : '(' ')'
        | '(' OldProcParamList ')'
        | '(' error ')'
        ;

OldProcParamList
        : OldProcParam
          { CALL(@$, typePop()); }
        | OldProcConstParam
        | OldProcParamList ';' OldProcParam
          { CALL(@$, typePop()); }
        | OldProcParamList ';' OldProcConstParam
        ;

OldProcParam
        : Type
          { CALL(@1, typeDuplicate()); }
          NonTypeId ArrayDecl
          { CALL(@$, declParameter($3, true)); }
        | OldProcParam
          { CALL(@1, typeDuplicate()); }
          ',' NonTypeId ArrayDecl
          { CALL(@$, declParameter($4, true)); }
        ;

OldProcConstParam
        : T_OLDCONST
          { CALL(@1, typeInt(ParserBuilder::PREFIX_CONSTANT)); }
          NonTypeId ArrayDecl
          { CALL(span(@3, @4), declParameter($3, false)); }
        | OldProcConstParam ','
          { CALL(@1, typeInt(ParserBuilder::PREFIX_CONSTANT)); }
          NonTypeId ArrayDecl
          { CALL(span(@4, @5), declParameter($4, false)); }
        ;

OldProcBody
        : OldVarDeclList OldStates LocFlags Init OldTransitions
        ;

OldVarDeclList
        : %empty
        | OldVarDeclList OldVarDecl
        ;

OldStates
        : T_STATE OldStateDeclList ';'
        | error ';'
        ;

OldStateDeclList
        : OldStateDecl
        | OldStateDeclList ',' OldStateDecl
        ;

OldStateDecl
        : NonTypeId
          { CALL(@$, procState($1, false)); }
        | NonTypeId '{' OldInvariant '}'
          { CALL(@$, procState($1, true)); }
        ;

OldInvariant
        : Expression
        | Expression error ','
        | OldInvariant ',' Expression
          { CALL(@$, exprBinary(AND)); }
        ;

OldTransitions
        : %empty
        | T_TRANS OldTransitionList ';'
        | T_TRANS error ';'
        ;

OldTransitionList
        : OldTransition
        | OldTransitionList ',' OldTransitionOpt
        ;

OldTransition
        : NonTypeId[from] T_ARROW NonTypeId[to] '{'
          { beginEdge(span(@from, @to), $from, $to, true); }
          OldGuard Sync Assign '}'
          {
            setName(lastSourceName, $from);
            endEdge(span(@from, @Assign));
          }
        ;

OldTransitionOpt
        : T_ARROW NonTypeId[to] '{'
          { beginEdge(span(@1, @to), lastSourceName, $to, true); }
          OldGuard Sync Assign '}'
          { endEdge(span(@1, @Assign)); }
        | OldTransition
        ;

OldGuard
        : %empty
        | T_GUARD OldGuardList ';'
          { CALL(@2, procGuard()); }
        | T_GUARD OldGuardList error ';'
          { CALL(span(@2, @3), procGuard()); }
        ;

OldGuardList
        : Expression
        | OldGuardList ',' Expression
          { CALL(@$, exprBinary(AND)); }
        ;

/* Properties. */

PropertyList
        : PropertyList2 Property
        ;

PropertyList2
        : %empty
        | PropertyList2 Property '\n'
        ;

Property
        : %empty
        | PropertyExpr OptStateQuery
        | T_INF SimpleIdList ':' PropertyExpr
          { CALL(@$, paramProperty($2, INF)); }
        | T_SUP SimpleIdList ':' PropertyExpr
          { CALL(@$, paramProperty($2, SUP)); }
        ;

PropertyExpr
        : Expression
          { CALL(@$, property()); }
        | T_CONTROL ':' Expression
          {
            CALL(@$, exprUnary(CONTROL));
            CALL(@$, property());
          }
        | T_CONTROL_T T_MULT '(' Expression ',' Expression ')' ':' Expression
          {
            CALL(@$, exprTernary(CONTROL_TOPT, false));
            CALL(@$, property());
          }
        | T_EF T_CONTROL ':' Expression
          {
            CALL(@$, exprUnary(EF_CONTROL));
            CALL(@$, property());
          }
        ;

SimpleIdList
        : SimpleId
          { $$ = 1; }
        | SimpleIdList ',' SimpleId
          { $$ = $1 + 1; }
        ;

SimpleId
        : NonTypeId
          { CALL(@$, declParamId($1)); }
        ;

OptStateQuery
        : %empty
        | T_INIT
          { CALL(@1, ssQueryBegin()); }
          BlockLocalDeclList T_TRANS StatementList T_RESULTSET ExprList ';'
          { CALL(span(@1, @2), ssQueryEnd()); }
        ;

%%

/* Reports a message of the scanner or the parser at the lookahead's span. */
void reportSyntaxError(const char* msg)
{
  setSpan(nta_lloc);
  activeBuilder->handleError(std::string(msg));
}

static void nta_error(const char* msg)
{
  reportSyntaxError(msg);
}

/* The name of a token in messages. */
static const char* tokenName(yysymbol_kind_t symbol)
{
  switch (symbol)
  {
  case YYSYMBOL_YYEOF:
    return "$end";
  case YYSYMBOL_YYUNDEF:
    return "$undefined";
  default:
    return yysymbol_name(symbol);
  }
}

/* "syntax error, unexpected X", followed by up to four expected tokens;
 * "syntax error" alone when the state expects nothing in particular. */
static int yyreport_syntax_error(const yypcontext_t* ctx)
{
  enum { MAX_EXPECTED = 4 };
  yysymbol_kind_t lookahead = yypcontext_token(ctx);
  if (lookahead == YYSYMBOL_YYEMPTY
      || yypact_value_is_default(yypact[+*ctx->yyssp]))
  {
    nta_error("syntax error");
    return 0;
  }
  yysymbol_kind_t expected[MAX_EXPECTED];
  int count = yypcontext_expected_tokens(ctx, expected, MAX_EXPECTED);
  try
  {
    std::string msg = "syntax error, unexpected ";
    msg += tokenName(lookahead);
    for (int i = 0; i < count; i++)
    {
      msg += i == 0 ? ", expecting " : " or ";
      msg += tokenName(expected[i]);
    }
    nta_error(msg.c_str());
  }
  catch (std::bad_alloc&)
  {
    nta_error("syntax error");
    return YYENOMEM;
  }
  return 0;
}

static void oldProcBegin(const position_t& p, const char* name)
{
  closeAll(p);
  CALL(p, procBegin(name));
  templateOpen = true;
}

static void oldProcEnd(const position_t& p)
{
  if (templateOpen)
    endTemplate(p);
}

/* Runs the parser over the scanner's current input. */
int runXtaParser(ParserBuilder* builder, unsigned flags, int start,
                 const std::string& path)
{
  syntaxFlags = flags;
  startToken = start;
  activeBuilder = builder;
  functionOpen = false;
  templateOpen = false;
  edgeOpen = false;
  scopes.clear();
  PositionTracker::setPath(builder, path);
  int result = nta_parse();
  /* What a syntax error left open is closed, so that the builder holds no
   * half-built function or template. */
  closeAll(nta_lloc);
  return result == 0 ? 0 : -1;
}
