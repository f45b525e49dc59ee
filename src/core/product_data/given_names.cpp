#include "core/product_data/given_names.h"

#include <QRegularExpression>

namespace tovik {

using namespace Qt::StringLiterals;

// Common given names of the languages people dictate in most, written down for this
// tagger. Names that are also everyday words ("will", "may", "grace", "mark") are left
// out: a capitalised sentence start would make them names far too often.
const QSet<QString>& GivenNames::all()
{
    static const QSet<QString> names = [] {
        const QString list = uR"(
aaron abby abdul abigail adam adrian adriana agnes ahmed aidan aisha alan albert alberto alejandra alejandro
alex alexander alexandra alexis alfonso alfred ali alice alicia alison amanda amelia amir amit amy ana
anand andrea andreas andres andrew andy angel angela angelica anita ann anna anne annie anthony antoine
antonio anya arjun arthur ashley astrid aurora barbara beatriz ben benjamin bernard beth betty bianca bjorn
blanca bob brandon brenda brian bridget bruno camila carl carla carlos carmen carol caroline carolina
catherine cecilia charles charlie charlotte chen chloe chris christian christina christine christopher
claire clara claudia colin connor cristina daniel daniela danny david debbie deborah denise dennis diana
diego dimitri dmitri dominic donna dorothy douglas duncan edgar eduardo edward elena eli elias elif elijah
elisa elizabeth ella ellen emily emil emilio emma enrique eric erik erika ernesto esther ethan eugene eva
evelyn fabio farah fatima federico felipe felix fernanda fernando fiona francesca francesco francisco
francois freya gabriel gabriela gary george georgia gerald gerardo giovanni giulia gloria gonzalo gordon
greg gregory gustavo hannah hans harold harry hassan heather hector heidi helen helena henrik henry hiroshi
hugo ian ibrahim ignacio ines ingrid irene isaac isabel isabella isabelle ivan jacob james jamie jan jane
janet jasmine jason javier jean jeff jeffrey jennifer jenny jeremy jerome jessica jesus jill joan joanna
joao joaquin joe joel johan johannes john jonas jonathan jordan jorge jose josef joseph joshua juan judith
julia julian juliana julie julio justin kai karen karim karin karl kate katherine kathleen katie kavya
keith kelly ken kenji kevin khalid kim kyle lara larry laura lauren leila lena leo leon leonardo lilly
linda lisa liam lorenzo louis louise lucas lucia luis luisa luka lukas maria mariana marie marina mario
marta martha martin mary mateo matt matthew matteo maurice max maximilian maya megan mehmet melissa mia
michael michel michelle miguel mike mila mohamed mohammed monica muhammad nadia nancy naomi natalia
natalie nathan nicholas nicolas nicole nikhil nina noah nora oliver olivia omar oscar pablo pamela paola
patricia patrick paul paula pedro peter philip pierre pietro priya rachel rafael rahul raj ramon raquel
rebecca ricardo richard rita robert roberto robin rodrigo roger ronald rosa ruben ruth ryan sam samantha
samuel sandra santiago sara sarah sean sebastian sergio shirley simon sofia sophia sophie stefan stefano
stephanie stephen steve steven susan svetlana tamara tatiana teresa thomas tim timothy tobias tom tomas
tony valentina valeria vanessa vera veronica victoria vikram vincent virginia walter wei wendy william
xavier yasmin yuki yusuf zoe zara ravi sanjay deepak ananya aditya lars nils sven ole ingrid magnus
giuseppe giorgio marco paolo luca alessandro chiara elisa silvia valentina manuel jesus camilo andrés
josé maría lucía inés ramón joão sebastián matías martín nicolás tomás jürgen jörg björn françois
hélène zoé chloé agustín valentín álvaro ángel sofía mónica verónica cristóbal renée andré
)"_s;
        const QStringList words = list.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        return QSet<QString>(words.begin(), words.end());
    }();
    return names;
}

const QSet<QString>& GivenNames::titles()
{
    static const QSet<QString> words{u"mr"_s,   u"mrs"_s,    u"ms"_s,     u"miss"_s,  u"dr"_s,   u"prof"_s,
                                     u"sr"_s,   u"sra"_s,    u"srta"_s,   u"señor"_s, u"señora"_s, u"doña"_s,
                                     u"herr"_s, u"frau"_s,   u"mme"_s,    u"mlle"_s,  u"monsieur"_s,
                                     u"madame"_s, u"uncle"_s, u"aunt"_s};
    return words;
}

const QSet<QString>& GivenNames::particles()
{
    static const QSet<QString> words{u"de"_s, u"da"_s,  u"do"_s, u"dos"_s, u"das"_s, u"del"_s,
                                     u"la"_s, u"van"_s, u"von"_s, u"der"_s, u"di"_s,  u"du"_s, u"le"_s};
    return words;
}

} // namespace tovik
