# No sentence of the README or of docs/*.md runs past fifty words. The check
# is proven on a fixture with one sentence of fifty-one words, which it must
# name, and no other: a sentence of fifty, list items, a code block and a
# paragraph of two sentences pass.
set(docs_check bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python.sh ../docs/sentences.py 50)
add_test(NAME Docs.SentenceLength
         COMMAND ${docs_check} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs)
add_test(NAME Docs.SentenceLengthCatchesALongOne
         COMMAND ${docs_check} ${CMAKE_CURRENT_SOURCE_DIR}/docs/fixtures/long_sentence.md)
set_tests_properties(Docs.SentenceLengthCatchesALongOne PROPERTIES PASS_REGULAR_EXPRESSION
                     "long_sentence[.]md:3: 51 words: The sentence below.*FAIL: 1 sentence")
set_tests_properties(Docs.SentenceLength Docs.SentenceLengthCatchesALongOne PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 30)
