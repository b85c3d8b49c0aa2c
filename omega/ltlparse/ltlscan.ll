/* Scanner of properties. */
%option noyywrap nounput noinput batch never-interactive 8bit
%option prefix="ltlyy"

%{
#include <algorithm>
#include <cstring>
#include <string>

#include "omega/ltlparse/parsedecl.hh"

typedef ltlyy::parser::token token;

namespace
{
  // What is left to read of the current text.
  const char* input_text = "";
  std::size_t input_left = 0;

  // A timed bracket: `prefix` characters (such as "U[" or "<+>[") before
  // the clock constraint, then the constraint, then "]".  The token is the
  // first one of its family (`base`) moved by the comparison; its value is
  // the whole operator as written.
  int timed_token(int base, ltlyy::parser::semantic_type* yylval,
                  const char* text, int length, int prefix)
  {
    std::string content(text + prefix, length - prefix - 1);
    std::string::size_type c = content.find_first_of("<>");
    bool strict = content[c + 1] != '=';
    int comparison = (strict ? 2 : 0) + (content[c] == '>' ? 1 : 0);
    yylval->str = new std::string(text, length);
    return base + comparison;
  }

  int proposition(ltlyy::parser::semantic_type* yylval, const char* text,
                  int length)
  {
    yylval->str = new std::string(text, length);
    return token::ATOMIC_PROP;
  }
}

// The comparisons of a family of tokens are numbered <=, >=, <, >.
static_assert(token::OP_TU_GEQ == token::OP_TU_LEQ + 1
              && token::OP_TU_LT == token::OP_TU_LEQ + 2
              && token::OP_TU_GT == token::OP_TU_LEQ + 3
              && token::OP_TSF_GT == token::OP_TU_LEQ + 31,
              "timed tokens are declared family by family");

// A refill copies as much as the buffer has room for.  The scanner rescans
// a token that spans a refill from its start, so refills of a fixed size
// would make a long token (a long run of blanks) quadratic to read; the
// buffer doubles whenever a token fills it, and filling all of its room
// keeps the whole reading linear.
#define YY_READ_BUF_SIZE (1 << 30)

#define YY_INPUT(buf, result, max_size)                                 \
  {                                                                     \
    std::size_t n = std::min<std::size_t>(max_size, input_left);        \
    std::memcpy(buf, input_text, n);                                    \
    input_text += n;                                                    \
    input_left -= n;                                                    \
    result = n;                                                         \
  }

#define YY_USER_ACTION yylloc->columns(yyleng);
%}

/* After an operand (a proposition or a closing parenthesis) the letters U,
   R and V start operators; at the start and after an operator they start
   propositions. */
%s after_operand

CLOCK    [a-z][a-z0-9]*
BRACKET  {CLOCK}?("<="|">="|"<"|">")[0-9]+"]"

%%

%{
  yylloc->step();
%}

"("                     BEGIN(INITIAL); return token::PAR_OPEN;
")"                     BEGIN(after_operand); return token::PAR_CLOSE;
"1"|[tT][rR][uU][eE]    BEGIN(INITIAL); return token::CONST_TRUE;
"0"|[fF][aA][lL][sS][eE] BEGIN(INITIAL); return token::CONST_FALSE;
"!"|"~"                 BEGIN(INITIAL); return token::OP_NOT;
"|"|"||"|"\\/"|"+"      BEGIN(INITIAL); return token::OP_OR;
"&"|"&&"|"/\\"          BEGIN(INITIAL); return token::OP_AND;
"^"|"xor"               BEGIN(INITIAL); return token::OP_XOR;
"->"|"-->"|"=>"         BEGIN(INITIAL); return token::OP_IMPLIES;
"<->"|"<-->"|"<=>"      BEGIN(INITIAL); return token::OP_EQUIV;
"F"|"<>"                BEGIN(INITIAL); return token::OP_F;
"G"|"[]"                BEGIN(INITIAL); return token::OP_G;
"U"                     BEGIN(INITIAL); return token::OP_U;
"R"|"V"                 BEGIN(INITIAL); return token::OP_R;
"X"|"()"                BEGIN(INITIAL); return token::OP_X;
"W"                     BEGIN(INITIAL); return token::OP_W;
"M"                     BEGIN(INITIAL); return token::OP_M;
"=0"                    return token::OP_POST_NEG;
"=1"                    return token::OP_POST_POS;

[ \t\n]+                yylloc->step();

<INITIAL>[a-zA-EH-WYZ_.][a-zA-Z0-9_.]* |
<INITIAL>[FGX][0-9][a-zA-Z0-9_.]* |
<after_operand>[a-zA-EH-QSTWYZ_.]([a-zA-EH-WYZ0-9_.][a-zA-Z0-9_.]*)? {
                          BEGIN(after_operand);
                          return proposition(yylval, yytext, yyleng);
                        }
\"[^\"]*\"              {
                          BEGIN(after_operand);
                          return proposition(yylval, yytext + 1, yyleng - 2);
                        }
[a-z][a-z0-9]*"["[0-9]+"]" {
                          BEGIN(after_operand);
                          return proposition(yylval, yytext, yyleng);
                        }

"U["{BRACKET}           {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TU_LEQ, yylval,
                                             yytext, yyleng, 2);
                        }
"R["{BRACKET}           {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TR_LEQ, yylval,
                                             yytext, yyleng, 2);
                        }
"SU["{BRACKET}          {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TSU_LEQ, yylval,
                                             yytext, yyleng, 3);
                        }
"SR["{BRACKET}          {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TSR_LEQ, yylval,
                                             yytext, yyleng, 3);
                        }
"[]["{BRACKET}          {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TG_LEQ, yylval,
                                             yytext, yyleng, 3);
                        }
"<>["{BRACKET}          {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TF_LEQ, yylval,
                                             yytext, yyleng, 3);
                        }
"[+]["{BRACKET}         {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TSG_LEQ, yylval,
                                             yytext, yyleng, 4);
                        }
"<+>["{BRACKET}         {
                          BEGIN(INITIAL);
                          return timed_token(token::OP_TSF_LEQ, yylval,
                                             yytext, yyleng, 4);
                        }

  /* Anything else reaches the parser as its own code; a byte with the
     high bit set gives a negative code, which ends the formula. */
.|\n                    return static_cast<signed char>(*yytext);

  /* Past the end, every call answers the end of the formula again. */
<<EOF>>                 return token::END_OF_INPUT;

%%

void flex_set_buffer(const char* text)
{
  input_text = text;
  input_left = std::strlen(text);
  // Drop whatever an earlier text left unread, and start afresh.
  ltlyyrestart(nullptr);
  BEGIN(INITIAL);
}
