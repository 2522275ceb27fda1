<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>qd</name>
    <message>
        <source>澜川霁岚术 1.6</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCaseCommands</name>
    <message>
        <source>当前评语文本已改变，没有课盘无法保存，要放弃它吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>放弃评语</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先排一个正确的盘后再保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要用新的起课时间覆盖原案例吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>覆盖原案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为新案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要修改“%1”这条案例吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前评语文本已改变，要保存吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前记录文本已改变，要保存吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已按此案例保存时的排盘设置起课（与当前排盘设置不同）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择一个案例！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除“%1”这个案例吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除当前正在查看的案例吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCaseFolderGuard</name>
    <message>
        <source>注意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个文件夹的案例已经在另一个澜川霁岚术窗口或qdl命令中打开。请先关闭它，再重新打开软件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件现在退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动备份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在自动备份案例数据，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动备份没有完成：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还没有自动备份。案例有改动时，关闭软件会自动备份，保存在：
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法打开文件夹。自动备份保存在：
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCaseSearch</name>
    <message>
        <source>模糊查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊查找.....</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCaseTree</name>
    <message>
        <source>数据处理.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有记录，无从查找。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>【 %1 条案例】</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCastPanel</name>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>公历 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>农历 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>农历闰月 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占问事宜</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起贵神方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课数(地分) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课 (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存卦例 (Ctrl+S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建 (Ctrl+N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>现在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>现在时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日时起课</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>某人</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要问的事情。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存旧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不存在这个日期：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份最大范围1900 - 2200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这个时刻在当地出现了两次（时钟拨回）。取前一次吗？
选“否”取后一次。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时区错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先排一个正确的盘！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先排盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不存在这个日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>农历%1年%2%3月%4日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>闰</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按卯酉时分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起白天贵神</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起夜晚贵神</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月将</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1将</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TCastSession</name>
    <message>
        <source>排盘设置文件dat/set.ini中下面的设置无法使用，已按默认值起课：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

请在“选项—排盘设置”中重新设置。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TChartShare</name>
    <message>
        <source>复制为图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把课盘复制为图片，可以粘贴到聊天或文档中 (Ctrl+Shift+C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存为图片…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把课盘保存为PNG图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存为PDF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片附带评语</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先排一个正确的盘！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>先排盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年%2月%3日 %4:%5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>课盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>课盘图片已复制，可以粘贴到聊天或文档中。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存为图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG图片 (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存为PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF文件 (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法保存文件：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmDiLi</name>
    <message>
        <source>经纬度设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>省份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>市县</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纬度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纬分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自己的地方所在的时区，例如 America/Vancouver；空着就是这个省或国家的时区</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新市或县名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>市县名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合并新地名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把软件自带而现有地名数据中没有的地名加进来，已有的地名不变</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经度在-180到180之间，分数在0-60之间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>纬度在-90到90之间，分数在0-60之间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时区的名字如 Asia/Shanghai、America/Vancouver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已有这个地方的地理数据，要覆盖吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除&quot;%1&quot;吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有新的地名可以合并。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要把软件自带的新地名合并到现有的地名数据中吗？已有的地名和经纬度不会改变。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已合并%1个新地名。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmEditClass</name>
    <message>
        <source>类别名中包含：&quot;、*、&lt;、&gt;、?、\、/、|、&apos;、：等字符。，已经处理为合适的文本！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入新的类别名称：        </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑类别（全部案例）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下移</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>改名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑类别（全部案例，共%1个）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  %1 案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先点击选择一个类别！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选择的类别可以删除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除“%1”这个类别吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选择的类别可以修改！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要修改“%1”这个类别吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选择的类别可以移动！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要移动“%1”这个类别吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目的类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入要移动到目的类别名称：        </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmExportClass</name>
    <message>
        <source>选择导出类别：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有选择要导出的类别！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmFenLei</name>
    <message>
        <source>分类保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmHelp</name>
    <message>
        <source>软件帮助</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;起课&lt;/h3&gt;&lt;p&gt;在右侧面板中填写占问的时刻：年份（1900至2200）、月、日、时、分，选择“公历”或“农历”，农历闰月请勾选“农历闰月”。再选择省份与邻近城市，填写姓名和要问的事情。&lt;/p&gt;&lt;p&gt;地点也可以在“查找地名”框中查找：输入地名的一部分或拼音首字母（如“都江”“djy”），简体字、繁体字均可，从列表中选定后省份与城市随之选好。&lt;/p&gt;&lt;p&gt;“起贵神方式”可按卯酉时分，或固定起白天、夜晚贵神；“起课数(地分)”可直接输入一个数，也可从列表中选择地支；“月将”一栏默认自动取月将，也可指定某一将。&lt;/p&gt;&lt;p&gt;按“起课”（F5）即排出课盘。“现在”把面板设为当前时刻；工具栏的“上一日”“下一日”“上一时”“下一时”把上一课的时刻前后移动一日或一个时辰并重新起课。“日时”按指定的日干支、时辰、月将和地分直接起课。&lt;/p&gt;&lt;p&gt;常用键：F5 起课，Ctrl+S 保存课例，Ctrl+N 新建，Ctrl+F 模糊查找，Ctrl+P 打印，Ctrl+Shift+C 复制为图片；评语窗口中 Ctrl+B、Ctrl+I、Ctrl+U 设粗体、斜体、下划线。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>看盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;看盘&lt;/h3&gt;&lt;p&gt;结果窗口依次显示：姓名、所问之事和地点，公历、农历和节气，四柱干支，月将与旬空，然后是人元、贵神、将神、地分四位及其五行、阴阳、旺衰与神煞，最后是断语。红色标出的是用爻与要点。&lt;/p&gt;&lt;p&gt;面板下方的“财运”“婚姻”“疾病”“求职”“彩票”按钮针对当前课盘给出专题分析，显示在单独的文字窗口中。&lt;/p&gt;&lt;p&gt;在结果窗口中按鼠标右键，可复制、设置选中文字的字体、导入以前保存的文件、另存为RTF或TXT文件，或打印课例。&lt;/p&gt;&lt;p&gt;“复制为图片”把课盘连同所问之事、地点和时间复制为一张图片，可直接粘贴到聊天或文档中；“保存为图片…”和“保存为PDF…”把它存成文件。勾选“图片附带评语”时，评语附在课盘之后。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存与查找课例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;保存与查找课例&lt;/h3&gt;&lt;p&gt;每一课可连同下方评语窗口中的评语保存为课例（“存新”），课例存放在 dat 文件夹中的案例数据库里，左侧的树表按分类或列表显示课例，双击即重新起课并显示评语。&lt;/p&gt;&lt;p&gt;在树表上按鼠标右键可查看、移动、删除课例，编辑类别，按关键字模糊查找或按条件查找；以繁体字或简体字输入的姓名和关键字，两种写法互相可以查到。&lt;/p&gt;&lt;p&gt;评语窗口中的文字可随时另存为文件或打印。&lt;/p&gt;&lt;h3&gt;备份与还原&lt;/h3&gt;&lt;p&gt;每次关闭软件时，若案例有改动，软件自动把案例和评语备份到应用文件夹的 backups 文件夹中，保留最近的若干份与最近八周每周一份；“文件”→“打开自动备份文件夹”可查看。“备份案例数据”把备份存到自选的位置，“还原案例数据”用一份备份替换现有的案例，替换前先把现有的案例另存为一份“还原前”备份。还原或添加db文件之后，树表立即显示新的案例。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;设置&lt;/h3&gt;&lt;p&gt;“选项”→“排盘设置”：使用时间（北京时间、真太阳时、地方时）、文本左边距离（0至500）、月将起法、贵人起法与旺衰定法。设置从下一次起课开始生效，不改变已显示的课盘。&lt;/p&gt;&lt;p&gt;“选项”→“命稿设置”：结果窗口的字体与背景色；“默认”恢复宋体12号、白色背景。&lt;/p&gt;&lt;p&gt;“选项”→“界面风格”：选择界面皮肤，“系统默认”关闭皮肤。&lt;/p&gt;&lt;p&gt;“排盘设置”中的“文字”选择简体字或繁体字（台湾、香港两种用字），立即生效；自己输入的姓名、所问之事、类别和评语保持原样。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地点与经纬度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;地点与经纬度&lt;/h3&gt;&lt;p&gt;使用真太阳时或地方时，需要占问地点的经度。面板中的省份与城市来自 dat 文件夹中的地理文件 dili.ini，选择“未知地”时按东经120度、北纬30度计算。&lt;/p&gt;&lt;p&gt;“辅助工具”→“经纬度设置”可修改、增加或删除城市：经度在-179至179度之间，纬度在-89至89度之间，分数在0至59之间。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmMain</name>
    <message>
        <source>无法打开相关知识文档：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相关知识</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先排一个正确的盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前评语文本已改变，要保存吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分类显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列表显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间降序（近-远）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间升序（远-近）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓氏升序（a-z）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓氏降序（z-a）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;上一日&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;下一日&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;上一时&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&#x3000;下一时&#x3000;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建课例(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存课例(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课(&amp;Q)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印课例(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原案例数据(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份案例数据(&amp;B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除案例数据(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整理数据(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入导出(&amp;I)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加db文件(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出db文件(&amp;E)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开自动备份文件夹(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>辅助工具(&amp;T)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>经纬度设置(&amp;L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>万年历(&amp;W)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相关知识(&amp;K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命稿设置(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>字体设置(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>背景色设置(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排盘设置(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>界面风格(&amp;K)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件帮助(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示样式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看课例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除课例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模糊查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>条件查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示全部课例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>案例总数大致：%1个，可以在树表上按鼠标右键，点击“显示全部课例”</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmOtherQi</name>
    <message>
        <source>日时起课法</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>月将</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日、时起课</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmSameName</name>
    <message>
        <source>全部显示到列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空现有列表 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1个案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请点击选择要查看的案例！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmSearch</name>
    <message>
        <source>查找案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部省份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>省份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>男</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>女</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>到</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课年从</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评语</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>占问事宜</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全字匹配</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>类别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不限</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应验日期从</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>姓名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这将清除所有输入的条件参数，确定吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份必须在-850到2200年之间，并且没有公元0年<byte value="xd"/>
注意：公元前用负数，比如公元前120年，就输入-120</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束年必须大于或等于起始年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>应验日期应写成“年-月-日”，如2024-05-01，年份在1900到2200之间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束日期必须不早于起始日期</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有记录，无从查找。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有找到符合条件的案例。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmSet</name>
    <message>
        <source>排盘设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动备份</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保留最新的</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>份（0为不备份）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭软件时每天备份一次案例数据，保存在程序文件夹的backups中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动备份份数在0-%1之间</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmStats</name>
    <message>
        <source>（不分组）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存为CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>交叉：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在统计…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存为CSV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计.csv</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写入文件！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TFrmWnl</name>
    <message>
        <source>澜川万年历</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>今</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本月节气</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四柱</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排盘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份在-4713 到 9999年之间，并且没有公元0年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份不对</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不存在这个日期，请重新输入！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日期不对</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>星期日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1:%2日%3时%4分<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年%2月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  【%1年】</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1年</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年份在-4713 到 9999之间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TMaintenance</name>
    <message>
        <source>请选择备份位置：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备份案例数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在备份案例数据，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>执行此操作将覆盖现有的案例数据，要继续吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>注意了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择要还原的数据位置：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原案例数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在还原案例数据，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>成功还原，案例已重新载入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>

最新的自动备份是“%1”。
要用它覆盖现有的案例数据和评语文件吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>案例数据库已损坏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定要删除所有案例吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除所有案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除码：%1 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入删除码：      </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除码错误，无法删除！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除案例数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在删除案例数据，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>整理数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在整理数据，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加db文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导入案例，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择存放位置：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出db文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出案例，请稍候……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TMessages</name>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TOutcomes</name>
    <message>
        <source>应验</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除应验记录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未记录应验的案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>久未应验的待验案例…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>久未应验的待验案例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>起课已超过多少天：</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TPlacePicker</name>
    <message>
        <source>未知地</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; 不是有效的整数值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时区：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有找到“%1”这个地名！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地名错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查找地名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入地名的一部分或拼音首字母，如：都江、djy、温哥华、London</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择邻近城市</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TResultViews</name>
    <message>
        <source>撤销</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剪切</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置选中文字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入霁岚术文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>另存为</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印课例</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粘帖</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置选中文本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>粗体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>斜体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下划线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入自己的评语：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入文件出错,请重试一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试一次</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已保存！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印错误，请检查打印设备！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打印错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>准备开始打印吗?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rtf格式 (*.rtf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Txt格式 (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文本文件 (UTF-8) (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qd::TSkinMenu</name>
    <message>
        <source>系统默认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
