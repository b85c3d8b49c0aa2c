// Running an external SAT solver and reading its answer.
#include "omega/misc/satsolver.hh"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "omega/misc/invariant.hh"

namespace omega
{
  namespace
  {
    // One word of the command template, and what it is for.
    struct word
    {
      // The order matters: input_file, output_file and append_file minus one index the
      // redirections in run() as 0, 1 and 2.
      enum kind
      {
        argument,
        input_file,
        output_file,
        append_file
      };
      kind role;
      std::string text; // still holding the %I and %O directives
    };

    // Cuts the command text into words; quotes group, a backslash
    // escapes, redirection operators start a word of their own role.
    std::vector<word> split_command(const char* cmd)
    {
      std::vector<word> res;
      const char* p = cmd;
      // Holds the role of a redirection operator written alone, as in "> out", until the next
      // word, which names its file.
      word::kind pending = word::argument;
      bool pending_set = false;
      for (;;)
        {
          while (*p == ' ' || *p == '\t' || *p == '\n')
            ++p;
          if (!*p)
            break;
          word::kind role = word::argument;
          bool op = false;
          if (*p == '<')
            {
              role = word::input_file;
              ++p;
              op = true;
            }
          else if (*p == '>')
            {
              ++p;
              role = word::output_file;
              if (*p == '>')
                {
                  role = word::append_file;
                  ++p;
                }
              op = true;
            }
          // An operator right after a lone operator, as in "> >x", leaves the first one without a
          // file.
          if (op && pending_set)
            throw std::runtime_error(
              "OMEGA_SATSOLVER names no file after a redirection.");
          std::string text;
          bool any = false;
          // Quotes may sit inside a word: a'b c'd is the one word "ab cd".
          while (*p && *p != ' ' && *p != '\t' && *p != '\n')
            {
              char q = *p;
              if (q == '\'' || q == '"')
                {
                  ++p;
                  while (*p && *p != q)
                    {
                      // Inside double quotes a backslash takes the next character as it is; inside
                      // single quotes it is an ordinary character.
                      if (q == '"' && *p == '\\' && p[1])
                        ++p;
                      text += *p++;
                    }
                  if (!*p)
                    throw std::runtime_error(
                      "OMEGA_SATSOLVER has an unterminated quote.");
                  ++p;
                }
              else if (q == '\\' && p[1])
                {
                  // Outside quotes a backslash takes the next character as it is; a backslash with
                  // nothing after it falls to the last branch and is kept as itself.
                  text += p[1];
                  p += 2;
                }
              else
                text += *p++;
              any = true;
            }
          // The operator has no text right after it, as in ">" alone.
          if (op && !any)
            {
              // The file is named by the next word.
              pending = role;
              pending_set = true;
              continue;
            }
          // The word after a lone operator takes its role, so "> out" and ">out" give the same
          // word.
          if (pending_set)
            {
              role = pending;
              pending_set = false;
            }
          res.push_back(word{role, text});
        }
      // A lone operator as the last word names no file.
      if (pending_set)
        throw std::runtime_error(
          "OMEGA_SATSOLVER names no file after a redirection.");
      return res;
    }
  }

  class satsolver_command : public formater
  {
  public:
    satsolver_command()
    {
      const char* env = getenv("OMEGA_SATSOLVER");
      if (!env)
        {
          command_ = "glucose %I >%O";
        }
      else
        {
          command_ = env;
          prime(env);
          if (!uses('I'))
            throw std::runtime_error(
              "OMEGA_SATSOLVER should contain %I to indicate how to use "
              "the input filename.");
          if (!uses('O'))
            throw std::runtime_error(
              "OMEGA_SATSOLVER should contain %O to indicate how to use "
              "the output filename.");
        }
      words_ = split_command(command_.c_str());
      bool program = false;
      for (const word& w: words_)
        program |= w.role == word::argument;
      // At least one plain word is needed, because the first of them is the program.
      if (!program)
        throw std::runtime_error(
          "OMEGA_SATSOLVER should name the command to run.");
    }

    int run(printable* in, printable* out)
    {
      // The printables are bound anew on each call, so each run names its own files.
      bind('I', in);
      bind('O', out);
      std::vector<std::string> args;
      std::string redirect[3];
      bool used[3] = {false, false, false};
      for (const word& w: words_)
        {
          std::ostringstream os;
          // The whole formatted text stays one word, whatever blanks the file names contain.
          format(os, w.text.c_str());
          if (w.role == word::argument)
            args.push_back(os.str());
          else
            {
              // A later redirection of the same role overwrites an earlier one.
              redirect[w.role - 1] = os.str();
              used[w.role - 1] = true;
            }
        }
      std::vector<char*> argv;
      for (std::string& a: args)
        argv.push_back(&a[0]);
      argv.push_back(nullptr);

      // Everything the child needs is ready before the fork: it only
      // opens files, duplicates descriptors and runs the program.
      std::cout.flush();
      std::cerr.flush();
      // Both streams were flushed just before, so what the parent has already printed comes out
      // before the solver's output.
      pid_t pid = fork();
      if (pid < 0)
        return -1;
      if (pid == 0)
        {
          static const int flags[3] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC,
                                       O_WRONLY | O_CREAT | O_APPEND};
          // Redirections are applied in the order stdin, stdout, stdout appending; when both > and
          // >> are given, the >> file ends up on descriptor 1.
          for (int r = 0; r < 3; ++r)
            if (used[r])
              {
                // O_CLOEXEC closes the opened descriptor at execvp, so only its duplicate on 0 or
                // 1 stays with the program.
                int fd = open(redirect[r].c_str(), flags[r] | O_CLOEXEC, 0666);
                int target = r == 0 ? 0 : 1;
                // _exit, not exit, so the child runs none of the parent's exit handlers and does
                // not flush its copied buffers.
                if (fd < 0 || dup2(fd, target) < 0)
                  _exit(1);
              }
          execvp(argv[0], argv.data());
          // Reached only when execvp failed.
          _exit(127);
        }
      int status;
      // A waitpid interrupted by a signal is retried; any other failure gives -1.
      while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
          return -1;
      // This is the raw wait status; WIFEXITED and WEXITSTATUS give the exit code.
      return status;
    }

  private:
    std::string command_;
    std::vector<word> words_;
  };

  namespace
  {
    // Made at the first call; a failed construction is retried.
    std::unique_ptr<satsolver_command>& the_command()
    {
      // Lives until the end of the program; when the constructor throws, cmd stays null.
      static std::unique_ptr<satsolver_command> cmd;
      if (!cmd)
        cmd.reset(new satsolver_command);
      return cmd;
    }
  }

  int satsolver(printable* input, printable* output)
  {
    // Both printables must be given.
    OMEGA_ASSERT(input && output);
    return the_command()->run(input, output);
  }

  std::vector<int> satsolver_get_solution(const char* filename)
  {
    std::vector<int> sol;
    std::ifstream file;
    std::istream* in = &std::cin;
    // Any name other than "-" is opened as a file.
    if (std::strcmp(filename, "-") != 0)
      {
        file.open(filename);
        if (!file)
          return sol;
        in = &file;
      }
    for (;;)
      {
        // Each pass of the loop starts at the first character of a line.
        int c = in->get();
        if (!*in)
          break;
        // An empty line is over.
        if (c == '\n')
          continue;
        // "v " starts a value line. Any other line, or a 'v' not followed by a blank, is skipped
        // to its end.
        if (c == 'v' && in->get() == ' ')
          {
            int lit;
            // Reading with >> skips newlines, so literals may continue across lines. For "v 1
            // -2\nv 3 0" it reads 1 and -2, fails on the second 'v' and clears the error; the loop
            // then reads that line, giving 1, -2, 3.
            while (*in >> lit)
              {
                if (lit == 0)
                  return sol;
                sol.push_back(lit);
              }
            // The literals ran to the end of the input without a 0.
            if (in->eof())
              break;
            in->clear();
            continue;
          }
        // The input ended right after the 'v'.
        if (!*in)
          break;
        // Skips what is left of the line.
        in->ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      }
    return sol;
  }
}
